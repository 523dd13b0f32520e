// The window against a scripted site on its workers: the captcha picture, a failed and a
// good login, the history download with the countdown bar, polls, a bet and its
// settlement, and the window's event loop running while a poll is held on its worker.

#include "../engine/ScriptedSite.h"
#include "../sites/RecordedHttp.h"
#include "LoginBar.h"
#include "MainWindow.h"
#include "MessageLogView.h"
#include "SiteWorkerPool.h"
#include "support/ProgramFolder.h"
#include "support/QtTestMain.h"
#include "support/Window.h"

#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

using namespace brennix;
using namespace brennix::gui;
using namespace brennix::test;

namespace {

std::string pngBytes() {
    QImage image(70, 28, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// `settings`: keys besides the demo betting (a later one wins).
void writeDeShengFolder(const std::filesystem::path& dir, const SettingList& settings = {}) {
    writeSiteFolder(dir, "得胜28", "ds.test", settings);
}

// The window plays the scripted site, whose captcha picture the recorded HTTP serves.
void playSite(Window& w, ScriptedSite& site) {
    w->engine().siteSession().setAdapter(&site);
    const std::string picture = pngBytes();
    w->siteWorkers()->setHttpFactory([picture] {
        auto http = std::make_unique<RecordedHttp>();
        http->answer("http://ds.test/vcode.php", picture);
        return http;
    });
}

}  // namespace

class SiteWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void captchaRefreshAndAFailedLogin();
    void theWholeRoundOnWorkers();
    void aSiteWithoutAnAddressSaysWhereToSetIt();
    void aSlowLoginShowsItsSecondsAndMayBeGivenUp();
    void aMomentAfterABetNotSentSaysSo();
    void aLongDownloadKeepsOneProgressLine();
};

// A bet that could not be sent, then a second bet moment in the same issue (the site late
// with its draw): the log says the bet of that issue was not sent, not that it was placed.
void SiteWindowTest::aMomentAfterABetNotSentSaysSo() {
    ProgramFolder folder;
    writeDeShengFolder(folder.path(), {{"tzsj", "5-5"}});
    brennix::test::FakeGame game(28, 60, 60, 1000000, 5);
    brennix::test::ScriptedSite site(&game);
    site.submits.push_back({false, {}, "connection refused"});
    Window w;
    playSite(w, site);
    Engine& e = w->engine();
    QVERIFY(w->chooseGame(QStringLiteral("得胜北京28")));
    w->loginBar()->captcha()->setText(QStringLiteral("1234"));
    w->login();
    QTRY_VERIFY(w->timersRunning());
    // The test is the clock: the window's own timers wait.
    for (const char* timer : {"时钟倒计时", "时钟1"})
        w->findChild<QTimer*>(QString::fromUtf8(timer))->stop();
    const std::string issue = std::to_string(game.newest().issue + 1);
    w->startAutoBetting();
    for (int moment = 0; moment < 2; ++moment) {
        e.roundParameters().setValue(param::Countdown, "10");  // the countdown the site gave
        QVERIFY(tickSeconds(*w, 10));
    }
    QCOMPARE(site.slipsSoFar().size(), std::size_t(1));
    int unsent = 0, notAgain = 0, placed = 0;
    for (const LogLine& line : e.log().lines()) {
        unsent += line.text == "第" + issue + "期投注未发送: connection refused";
        notAgain += line.text == "第" + issue + "期投注未发送，本期不再投注";
        placed += line.text.find("已经投注") != std::string::npos;
    }
    QCOMPARE(unsent, 1);
    QCOMPARE(notAgain, 1);
    QCOMPARE(placed, 0);
}

// More pages than the log pane holds lines: the page count updates one line, so the pane
// never starts over and the login's lines stay in it.
void SiteWindowTest::aLongDownloadKeepsOneProgressLine() {
    ProgramFolder folder;
    writeDeShengFolder(folder.path(), {{"download", "520"}});
    brennix::test::FakeGame game(28, 60, 60, 1000000, 5);
    brennix::test::ScriptedSite site(&game);
    Window w;
    playSite(w, site);
    QVERIFY(w->chooseGame(QStringLiteral("得胜北京28")));
    w->loginBar()->captcha()->setText(QStringLiteral("1234"));
    w->login();
    QTRY_VERIFY_WITH_TIMEOUT(w->timersRunning(), 60000);
    QCOMPARE(site.pagesAsked.size(), std::size_t(520));
    const QString pane = w->logView()->toPlainText();
    QVERIFY(pane.contains(QStringLiteral("登陆游戏成功等待下载数据...")));
    QCOMPARE(pane.count(QStringLiteral("正在下载第")), 1);
    QVERIFY(pane.contains(QStringLiteral("正在下载第520页数据...")));
    QVERIFY(!pane.contains(QStringLiteral("消息日志超过500行自动清空")));
    QCOMPARE(w->logView()->document()->blockCount(),
             static_cast<int>(w->engine().log().lines().size()));
    QCOMPARE(w->engine().history().rowCount(), 60);
}

// A site that keeps the login waiting: "正在登陆… N秒" counts beside the grey button, and
// "放弃登陆" frees the bar at once; the late answer changes nothing.
void SiteWindowTest::aSlowLoginShowsItsSecondsAndMayBeGivenUp() {
    ProgramFolder folder;
    writeDeShengFolder(folder.path());
    brennix::test::ScriptedSite site;
    site.loginResult = {LoginResult::Outcome::Success, "4321", {}, {}};
    QSemaphore gate;
    site.holdLogins([&gate] { gate.acquire(); });
    Window w;
    playSite(w, site);
    LoginBar* bar = w->loginBar();
    w->show();
    QVERIFY(w->chooseGame(QStringLiteral("得胜北京28")));
    QVERIFY(bar->waitingLabel()->isHidden());
    QVERIFY(bar->giveUpButton()->isHidden());
    w->login();
    QTRY_COMPARE(site.loginsSoFar(), std::size_t(1));
    QVERIFY(!bar->loginButton()->isEnabled());
    QVERIFY(bar->waitingLabel()->isVisible());
    QCOMPARE(bar->waitingLabel()->text(), QStringLiteral("正在登陆… 0秒"));
    QTRY_COMPARE_WITH_TIMEOUT(bar->waitingLabel()->text(), QStringLiteral("正在登陆… 1秒"), 10000);
    QVERIFY(bar->giveUpButton()->isVisible());
    bar->giveUpButton()->click();
    QVERIFY(bar->waitingLabel()->isHidden());
    QVERIFY(bar->giveUpButton()->isHidden());
    QVERIFY(bar->loginButton()->isEnabled());
    QVERIFY(w->loginBarShown());
    QTRY_COMPARE(w.prompter->asked.size(), std::size_t(1));
    QCOMPARE(w.prompter->asked.back().text, std::string("已放弃登陆，可以重新输入后再点登陆"));
    site.holdLogins({});
    gate.release();
    // The late answer is dropped: the login bar stays, nothing is downloaded.
    w->siteWorkers()->waitForWorkers();
    QCoreApplication::processEvents();
    QVERIFY(w->loginBarShown());
    QVERIFY(site.pagesAsked.empty());
    QCOMPARE(w.prompter->asked.size(), std::size_t(1));
    // A new try goes through.
    w->login();
    QTRY_VERIFY(!w->loginBarShown());
}

// sever.ini ships with empty addresses: choosing such a site says so at once and where to
// set it; "登陆" stays off (and a login asked anyway says the same) until it is set.
void SiteWindowTest::aSiteWithoutAnAddressSaysWhereToSetIt() {
    ProgramFolder folder;
    writeDeShengFolder(folder.path());
    brennix::test::ScriptedSite site;
    Window w;
    playSite(w, site);
    LoginBar* bar = w->loginBar();
    QVERIFY(w->chooseGame(QStringLiteral("快乐赚幸运28")));
    const std::string said =
        "“快乐赚幸运28”的网址还没有设置，无法登陆。\n请在菜单“(C)选择游戏”中点“"
        "选择游戏之前请先设置游戏网址”，在打开的 sever.ini 的 [快乐赚] 中填写 sever=网址，"
        "保存后重新选择游戏。";
    QCOMPARE(w.prompter->asked.size(), std::size_t(1));
    QCOMPARE(w.prompter->asked.back().text, said);
    QVERIFY(!bar->loginButton()->isEnabled());
    w->login();
    QCOMPARE(w.prompter->asked.size(), std::size_t(2));
    QCOMPARE(w.prompter->asked.back().text, said);
    QVERIFY(site.logins.empty());

    QVERIFY(w->chooseGame(QStringLiteral("得胜北京28")));  // its address is set
    QVERIFY(bar->loginButton()->isEnabled());
    QTRY_VERIFY(bar->picture()->hasPicture());
    QCOMPARE(w.prompter->asked.size(), std::size_t(2));
    QVERIFY(w->chooseGame(QStringLiteral("快乐赚幸运28")));
    QVERIFY(!bar->loginButton()->isEnabled());
    QVERIFY(w->chooseGame(QString::fromUtf8(kTestGameItem)));
    QVERIFY(bar->loginButton()->isEnabled());
}

void SiteWindowTest::captchaRefreshAndAFailedLogin() {
    ProgramFolder folder;
    writeDeShengFolder(folder.path());
    brennix::test::ScriptedSite site;
    Window w;
    playSite(w, site);
    LoginBar* bar = w->loginBar();
    QCOMPARE(bar->picture()->size(), QSize(70, 28));
    QCOMPARE(bar->password()->echoMode(), QLineEdit::Password);

    QVERIFY(w->chooseGame(QStringLiteral("得胜北京28")));
    QTRY_VERIFY(bar->picture()->hasPicture());
    bar->picture()->clear();
    QTest::mouseClick(bar->picture(), Qt::LeftButton);  // a click fetches a new one
    QTRY_VERIFY(bar->picture()->hasPicture());

    site.loginResult = {LoginResult::Outcome::Failure, {}, {}, {}};
    bar->account()->setText(QStringLiteral("player"));
    bar->password()->setText(QStringLiteral("p&ss"));
    bar->captcha()->setText(QStringLiteral("8k3d"));
    bar->loginButton()->click();
    QVERIFY(!bar->loginButton()->isEnabled());  // while the login runs
    QTRY_VERIFY(!w.prompter->asked.empty());
    QCOMPARE(w.prompter->asked.back().text, std::string("登陆失败！刷新验证码后重新输入"));
    QVERIFY(bar->loginButton()->isEnabled());
    QVERIFY(w->loginBarShown());
    QCOMPARE(site.logins.size(), std::size_t(1));
    QCOMPARE(site.logins[0].password, std::string("p&ss"));
    QCOMPARE(site.logins[0].captcha, std::string("8k3d"));

    // 蹦蹦网幸运28 has no captcha: a click locks the box with "无码".
    QVERIFY(w->chooseGame(QStringLiteral("蹦蹦网幸运28")));
    w->refreshCaptcha();
    QCOMPARE(bar->captcha()->text(), QStringLiteral("无码"));
    QVERIFY(!bar->captcha()->isEnabled());
    // 比特吧97游's picture is shown at 60 x 20.
    QVERIFY(w->chooseGame(QStringLiteral("比特吧97游幸运28")));
    QCOMPARE(bar->picture()->size(), QSize(60, 20));
}

void SiteWindowTest::theWholeRoundOnWorkers() {
    ProgramFolder folder;
    writeDeShengFolder(folder.path());
    brennix::test::FakeGame game(28, 60, 60, 1000000, 5);
    brennix::test::ScriptedSite site(&game);
    site.loginResult = {LoginResult::Outcome::Success, "4321", {}, {}};
    Window w;
    playSite(w, site);
    Engine& e = w->engine();

    QVERIFY(w->chooseGame(QStringLiteral("得胜北京28")));
    w->loginBar()->account()->setText(QStringLiteral("player"));
    w->loginBar()->captcha()->setText(QStringLiteral("1234"));
    w->login();
    QTRY_VERIFY(!w->loginBarShown());
    QTRY_VERIFY(w->timersRunning());
    QCOMPARE(e.history().rowCount(), 40);
    QCOMPARE(e.history().issue(0), game.newest().issue);
    QCOMPARE(w->statusField(1)->text(), QStringLiteral("4321"));
    QVERIFY(w.prompter->asked.empty());

    // A poll held on its worker: the window's event loop goes on meanwhile.
    QSemaphore gate;
    site.holdPolls([&gate] { gate.acquire(); });
    w->pollTick();
    QTRY_COMPARE(site.pollsSoFar(), 1);
    bool fired = false;
    QTimer::singleShot(20, [&fired] { fired = true; });
    QTRY_VERIFY(fired);
    QVERIFY(e.roundCycle().pollRunning());
    site.holdPolls({});
    gate.release();
    QTRY_VERIFY(!e.roundCycle().pollRunning());
    QCOMPARE(w->statusField(3)->text(), QString::number(game.balance()));

    // Rounds with automatic betting, one simulated second at a time.
    w->startAutoBetting();
    QStringList countdowns;
    for (int second = 1; second <= 6 * 60; ++second) {
        w->countdownTick();
        countdowns << w->countdownLabel()->text();
        if (second % 8 == 0) {
            w->pollTick();
            QTRY_VERIFY(!e.roundCycle().pollRunning());
        }
        QTRY_COMPARE(w->siteWorkers()->runningJobs(), 0);
        QCoreApplication::processEvents();
    }
    countdowns.removeDuplicates();
    QVERIFY(countdowns.size() > 10);  // the countdown bar moved

    const auto bets = game.bets();
    QVERIFY(bets.size() >= 3);
    int settled = 0;
    for (const auto& bet : bets) {
        if (!bet.settled) continue;
        for (int row = 0; row < e.history().rowCount(); ++row) {
            if (e.history().issue(row) != bet.issue) continue;
            QCOMPARE(e.history().cellText(row, col::Won), std::to_string(bet.won));
            ++settled;
        }
    }
    QVERIFY(settled >= 2);
}

BRENNIX_QTEST_MAIN(SiteWindowTest)
#include "SiteWindowTest.moc"
