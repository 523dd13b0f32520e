// The window against the fake 快乐赚 site started by the test, with the real request
// session on the window's workers: the captcha from the site, the login, the history
// download, polls, automatic bets and their settlement. With BRENNIX_SCREENSHOTS set to a
// folder it saves pictures of the login bar, the loaded history and the log.

#include "LoginBar.h"
#include "MainWindow.h"
#include "SiteWorkerPool.h"
#include "fakesites/KuaiLeZhuanFake.h"
#include "support/LogSearch.h"
#include "support/ProgramFolder.h"
#include "support/QtTestMain.h"
#include "support/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <functional>

using namespace brennix;
using namespace brennix::gui;
using namespace brennix::test;
using brennix::test::KuaiLeZhuanFake;
using brennix::test::writeSiteFolder;

namespace {

void saveScreenshot(MainWindow& window, const char* name) {
    const QString folder = qEnvironmentVariable("BRENNIX_SCREENSHOTS");
    if (folder.isEmpty()) return;
    window.grab().save(folder + QStringLiteral("/") + QString::fromUtf8(name));
}

}  // namespace

class SiteFakeWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void theWholeLoopAgainstAFakeSite();
    void aSiteThatForgotTheSessionBringsTheLoginBarBack();
    void theStatusBarShowsTheSitesState();
};

namespace {

// Types the account and the code the picture shows.
void typeLogin(LoginBar* bar, KuaiLeZhuanFake& fake) {
    bar->account()->setText(QString::fromUtf8(KuaiLeZhuanFake::kAccount));
    bar->password()->setText(QString::fromUtf8(KuaiLeZhuanFake::kPassword));
    bar->captcha()->setText(QString::fromStdString(fake.sessions().shownCaptcha()));
}

}  // namespace

void SiteFakeWindowTest::theWholeLoopAgainstAFakeSite() {
    KuaiLeZhuanFake fake("luck");
    ProgramFolder folder;
    writeSiteFolder(folder.path(), "快乐赚", fake.host());

    MainWindow w;
    auto owned = std::make_unique<ScriptedPrompter>();
    ScriptedPrompter* prompter = owned.get();
    w.setPrompter(std::move(owned));
    w.resize(1300, 820);
    Engine& e = w.engine();
    LoginBar* bar = w.loginBar();

    QVERIFY(w.chooseGame(QStringLiteral("快乐赚幸运28")));
    QTRY_VERIFY(bar->picture()->hasPicture());
    QCOMPARE(fake.site().requestsTo("/code.ys.img.php").size(), std::size_t(1));
    typeLogin(bar, fake);
    saveScreenshot(w, "brennix-site-login.png");
    bar->loginButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(w.timersRunning(), 20000);
    QVERIFY(prompter->asked.empty());
    QVERIFY(!w.loginBarShown());
    QCOMPARE(e.history().rowCount(), 40);
    QCOMPARE(e.history().issue(0), fake.game().newest().issue);
    QCOMPARE(w.statusField(1)->text(), QString::fromUtf8(KuaiLeZhuanFake::kUserId));
    w.pressTabButton(MainWindow::ChartTab);
    saveScreenshot(w, "brennix-site-history.png");

    w.startAutoBetting();
    int settled = 0;
    for (int second = 1; second <= 8 * 60 && settled < 2; ++second) {
        w.countdownTick();
        if (second % 8 == 0) {
            w.pollTick();
            QTRY_VERIFY_WITH_TIMEOUT(!e.roundCycle().pollRunning(), 20000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(w.siteWorkers()->runningJobs(), 0, 20000);
        QCoreApplication::processEvents();
        settled = 0;
        for (const auto& bet : fake.game().bets()) {
            for (int row = 0; bet.settled && row < e.history().rowCount(); ++row)
                if (e.history().issue(row) == bet.issue &&
                    e.history().cellText(row, col::Won) == std::to_string(bet.won))
                    ++settled;
        }
    }
    QVERIFY(settled >= 2);
    QCOMPARE(w.statusField(3)->text().isEmpty(), false);
    QVERIFY(prompter->asked.empty());
    w.pressTabButton(MainWindow::LogTab);
    saveScreenshot(w, "brennix-site-rounds.png");
}

// The site goes away for a while and comes back having forgotten the session: the log says
// the login ended, the login bar is back with a fresh captcha, and logging in again resumes
// the round, fills the missed draws and settles the open bet.
void SiteFakeWindowTest::aSiteThatForgotTheSessionBringsTheLoginBarBack() {
    KuaiLeZhuanFake fake("luck");
    ProgramFolder folder;
    writeSiteFolder(folder.path(), "快乐赚", fake.host());
    MainWindow w;
    auto owned = std::make_unique<ScriptedPrompter>();
    w.setPrompter(std::move(owned));
    w.resize(1300, 820);
    Engine& e = w.engine();
    LoginBar* bar = w.loginBar();
    QVERIFY(w.chooseGame(QStringLiteral("快乐赚幸运28")));
    QTRY_VERIFY(bar->picture()->hasPicture());
    typeLogin(bar, fake);
    bar->loginButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(w.timersRunning(), 20000);
    w.startAutoBetting();
    QVERIFY(tickUntil(w, 3 * 60, [&] { return !fake.game().bets().empty(); }));
    const long long betIssue = fake.game().bets().front().issue;

    std::atomic<int> dropped{0};
    fake.site().setFaultRule([&](const httplib::Request&) {
        return dropped++ < 12 ? brennix::test::FakeFaultAnswer{brennix::test::FakeFault::Drop}
                              : brennix::test::FakeFaultAnswer{};
    });
    fake.endSessions();
    QVERIFY(tickUntil(w, 20 * 8, [&] { return w.loginBarShown(); }));
    fake.site().setFaultRule({});
    QVERIFY(logCount(e.log(), "网站没有响应") <= 1);  // told once when the drops last three polls
    QCOMPARE(logCount(e.log(), "登陆已失效，请重新登陆"), 1);
    QVERIFY(!e.roundCycle().isAutoBetting());
    QVERIFY(bar->loginButton()->isEnabled());
    QTRY_COMPARE(fake.site().requestsTo("/code.ys.img.php").size(), std::size_t(2));
    QTRY_VERIFY(bar->picture()->hasPicture());

    typeLogin(bar, fake);
    bar->loginButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.loginBarShown(), 20000);
    QVERIFY(e.roundCycle().isAutoBetting());
    const auto settledInHistory = [&] {
        for (const auto& bet : fake.game().bets()) {
            if (bet.issue != betIssue || !bet.settled) continue;
            const int row = e.history().rowOfIssue(betIssue);
            return row >= 0 && e.history().cellText(row, col::Won) == std::to_string(bet.won);
        }
        return false;
    };
    QVERIFY(tickUntil(w, 4 * 60, settledInHistory));
    for (int row = 1; row < e.history().rowCount(); ++row)
        QCOMPARE(e.history().issue(row - 1), e.history().issue(row) + 1);
}

// The status bar says how the site is: "正常" after the login, "无响应" while it does not
// answer, "正常" when it answers again, "需重新登陆" when it forgot the session, and "正常"
// after the next login.
void SiteFakeWindowTest::theStatusBarShowsTheSitesState() {
    KuaiLeZhuanFake fake("luck");
    ProgramFolder folder;
    writeSiteFolder(folder.path(), "快乐赚", fake.host());
    MainWindow w;
    w.setPrompter(std::make_unique<ScriptedPrompter>());
    w.resize(1300, 820);
    w.show();
    Engine& e = w.engine();
    LoginBar* bar = w.loginBar();
    QLabel* state = w.siteStateLabel();
    QVERIFY(state->isHidden());
    QVERIFY(w.chooseGame(QStringLiteral("快乐赚幸运28")));
    QTRY_VERIFY(bar->picture()->hasPicture());
    typeLogin(bar, fake);
    bar->loginButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(w.timersRunning(), 20000);
    QVERIFY(state->isVisible());
    QCOMPARE(state->text(), QStringLiteral("网站状态:正常"));

    fake.site().failRequests(1000000);
    QVERIFY(
        tickUntil(w, 8 * 6, [&] { return state->text() == QStringLiteral("网站状态:无响应"); }));
    QCOMPARE(logCount(e.log(), "网站没有响应"), 1);
    fake.site().failRequests(0);
    QVERIFY(tickUntil(w, 8 * 3, [&] { return state->text() == QStringLiteral("网站状态:正常"); }));
    QCOMPARE(logCount(e.log(), "网站恢复响应"), 1);

    fake.endSessions();
    QVERIFY(tickUntil(w, 8 * 6,
                      [&] { return state->text() == QStringLiteral("网站状态:需重新登陆"); }));
    QVERIFY(w.loginBarShown());
    QVERIFY(state->isVisible());
    QTRY_VERIFY(bar->picture()->hasPicture());
    typeLogin(bar, fake);
    bar->loginButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.loginBarShown(), 20000);
    QCOMPARE(state->text(), QStringLiteral("网站状态:正常"));
}

BRENNIX_QTEST_MAIN(SiteFakeWindowTest)
#include "SiteFakeWindowTest.moc"
