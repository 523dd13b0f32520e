// A game choice made from any state: the window goes back to that game's start (the login
// bar with a fresh captcha for a site, the login that makes the test game's history for
// "qz28"), automatic betting stops first, and nothing of the game left goes on: no countdown
// stuck at 0, no polls or bets to its site, no late answer applied. Every pair: test game
// to site, site to site, site to test game, and a switch while bets are open.

#include "../engine/ScriptedSite.h"
#include "../sites/RecordedHttp.h"
#include "AutoBetPage.h"
#include "LoginBar.h"
#include "MainWindow.h"
#include "SiteWorkerPool.h"
#include "fakesites/FakeGame.h"
#include "fakesites/FakeKit.h"
#include "fakesites/FakeSite.h"
#include "fakesites/FakeSites.h"
#include "support/LogSearch.h"
#include "support/ProgramFolder.h"
#include "support/QtTestMain.h"
#include "support/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

using namespace brennix;
using namespace brennix::gui;
using namespace brennix::test;
using brennix::test::RunningFake;

namespace {

constexpr const char* kKuaiLeZhuan = "快乐赚幸运28";
constexpr const char* kDeSheng = "得胜北京28";

// Two fake sites in one program folder, and a window over it.
struct TwoSites {
    ProgramFolder folder;
    std::unique_ptr<RunningFake> kuaiLeZhuan;
    std::unique_ptr<RunningFake> deSheng;
    std::optional<Window> window;  // made once the folder holds the settings

    TwoSites()
        : kuaiLeZhuan(
              brennix::test::startFake(*brennix::test::menuItem("klzxy28", "luck"), folder.path())),
          deSheng(
              brennix::test::startFake(*brennix::test::menuItem("dswbj28", "4"), folder.path())) {
        // Test rounds of 12 seconds, bets 6 to 9 seconds before a draw.
        const brennix::test::SettingList quick = {{"qz28", "12"}, {"tzsj", "6-9"}};
        brennix::test::writeSiteFolder(folder.path(), "快乐赚", kuaiLeZhuan->host(), quick);
        brennix::test::writeSiteFolder(folder.path(), "得胜28", deSheng->host(), quick);
        window.emplace();
        (*window)->resize(1300, 820);
    }
    MainWindow& w() { return **window; }
    Engine& e() { return (*window)->engine(); }
};

// The menu items, their fakes' captcha pages and whether those show a picture (the 得胜
// fake's is a bare GIF header that shows nothing).
struct SiteItem {
    const char* item;
    const char* captchaPath;
    bool picture;
};
const SiteItem kKuaiLeZhuanItem{kKuaiLeZhuan, "/code.ys.img.php", true};
const SiteItem kDeShengItem{kDeSheng, "/vcode.php", false};

// Waits until the captcha asked for on choosing the game is in.
void waitForCaptcha(MainWindow& w, RunningFake& fake, const SiteItem& site,
                    std::size_t captchasBefore) {
    QTRY_COMPARE(fake.site().requestsTo(site.captchaPath).size(), captchasBefore + 1);
    QTRY_COMPARE(w.siteWorkers()->runningJobs(), 0);
    QCoreApplication::processEvents();
    if (site.picture) QTRY_VERIFY(w.loginBar()->picture()->hasPicture());
}

// A site game's start: the login bar with a captcha fetched for this choice, nothing typed
// into the captcha box, no timer, no automatic betting, no session, no balance.
void expectSiteStart(MainWindow& w, RunningFake& fake, const SiteItem& site,
                     std::size_t captchasBefore, const std::vector<long long>& stillOpen = {}) {
    Engine& e = w.engine();
    LoginBar* bar = w.loginBar();
    QVERIFY(w.loginBarShown());
    QVERIFY(bar->loginButton()->isEnabled());
    QVERIFY(bar->captcha()->text().isEmpty());
    QVERIFY(!w.timersRunning());
    QVERIFY(!e.roundCycle().running());
    QVERIFY(!e.roundCycle().isAutoBetting());
    QVERIFY(w.autoBetPage()->startButton()->isEnabled());
    QVERIFY(!e.siteSession().busy());
    QVERIFY(!e.siteSession().loginEnded());
    // Bets the game had out when it was left wait in the ledger for its next login.
    QCOMPARE(e.siteSession().openBets(), stillOpen);
    QCOMPARE(w.statusField(3)->text(), QString());
    QVERIFY(w.siteStateLabel()->isHidden());
    waitForCaptcha(w, fake, site, captchasBefore);
}

// Chooses the site game, types its account and the code its picture shows, logs in and
// waits for the loaded history.
void logInTo(MainWindow& w, RunningFake& fake, const SiteItem& site) {
    const std::size_t captchas = fake.site().requestsTo(site.captchaPath).size();
    QVERIFY(w.chooseGame(QString::fromUtf8(site.item)));
    waitForCaptcha(w, fake, site, captchas);
    const brennix::test::FakeAccount account = fake.login();
    w.loginBar()->account()->setText(QString::fromStdString(account.account));
    w.loginBar()->password()->setText(QString::fromStdString(account.password));
    w.loginBar()->captcha()->setText(QString::fromStdString(fake.sessions().shownCaptcha()));
    w.loginBar()->loginButton()->click();
    QTRY_VERIFY_WITH_TIMEOUT(w.timersRunning(), 20000);
    QVERIFY(!w.loginBarShown());
}

// The countdown counts again (a round of the new game runs): not stuck at "0".
bool countdownRuns(MainWindow& w) {
    return tickUntil(w, 3 * 8, [&] {
        return w.countdownLabel()->text() != QStringLiteral("0") &&
               w.statusField(9)->text() == w.countdownLabel()->text();
    });
}

}  // namespace

class GameSwitchTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void testGameToSiteAndBackToTheTestGame();
    void siteToSiteWhileBetsAreOpen();
    void aLateAnswerOfTheGameLeftChangesNothing();
};

// The test game plays with automatic betting; a site is chosen: the login bar is back, the
// countdown and the test draws stop, and logging in loads the site's history and runs its
// rounds. Back to the test game: the login bar again, and "登陆" makes its history.
void GameSwitchTest::testGameToSiteAndBackToTheTestGame() {
    TwoSites s;
    MainWindow& w = s.w();
    Engine& e = s.e();
    QVERIFY(w.chooseGame(QString::fromUtf8(kTestGameItem)));
    w.login();
    QVERIFY(w.timersRunning());
    w.startAutoBetting();
    QVERIFY(tickUntil(w, 60, [&] {
        return logCount(e.log(), "盈利 ") + logCount(e.log(), "亏损 ") > 0;
    }));
    QVERIFY(e.roundCycle().isAutoBetting());

    QVERIFY(w.chooseGame(QString::fromUtf8(kKuaiLeZhuan)));
    QCOMPARE(logCount(e.log(), "自动投注停止"), 1);
    expectSiteStart(w, *s.kuaiLeZhuan, kKuaiLeZhuanItem, 0);
    const int rows = e.history().rowCount();
    for (int second = 0; second < 12; ++second) w.countdownTick();  // as a late timer would
    QCOMPARE(e.history().rowCount(), rows);                         // no more test draws
    QCOMPARE(w.countdownLabel()->text(), QStringLiteral("0"));

    logInTo(w, *s.kuaiLeZhuan, kKuaiLeZhuanItem);
    QCOMPARE(e.history().issue(0), s.kuaiLeZhuan->game().newest().issue);
    QCOMPARE(e.history().rowCount(), rows + 40);
    QCOMPARE(w.siteStateLabel()->text(), QStringLiteral("网站状态:正常"));
    QVERIFY(!w.siteStateLabel()->isHidden());
    QVERIFY2(countdownRuns(w), logTail(e.log()).c_str());

    QVERIFY(w.chooseGame(QString::fromUtf8(kTestGameItem)));
    QVERIFY(w.loginBarShown());
    QVERIFY(!w.timersRunning());
    QVERIFY(w.siteStateLabel()->isHidden());
    QCOMPARE(w.statusField(3)->text(), QString());
    const std::size_t polls = s.kuaiLeZhuan->site().requestsTo("/luck").size();
    for (int second = 0; second < 16; ++second) w.pollTick();
    w.siteWorkers()->waitForWorkers();
    QCOMPARE(s.kuaiLeZhuan->site().requestsTo("/luck").size(), polls);
    w.login();
    QVERIFY(!w.loginBarShown());
    QCOMPARE(w.statusField(3)->text(), QStringLiteral("500000000"));
    QCOMPARE(e.history().issue(0), 100039LL);  // two pages: 40 made-up draws on top
    const int loaded = e.history().rowCount();
    QVERIFY(tickUntil(w, 12, [&] { return e.history().rowCount() > loaded; }));
    QVERIFY(s.window->prompter->asked.empty());
}

// A site plays with automatic betting and a bet on its open issue; the other site is
// chosen: betting stops, the first site hears nothing more, the second site's captcha is
// fetched, and its login downloads its own history instead of resuming the first session.
void GameSwitchTest::siteToSiteWhileBetsAreOpen() {
    TwoSites s;
    MainWindow& w = s.w();
    Engine& e = s.e();
    logInTo(w, *s.kuaiLeZhuan, kKuaiLeZhuanItem);
    w.startAutoBetting();
    QVERIFY(tickUntil(w, 3 * 60, [&] { return !s.kuaiLeZhuan->game().bets().empty(); }));
    const std::vector<long long> leftOpen = e.siteSession().openBets();
    QVERIFY(!leftOpen.empty());
    const std::size_t kuaiLeZhuanRequests = s.kuaiLeZhuan->site().requests().size();

    QVERIFY(w.chooseGame(QString::fromUtf8(kDeSheng)));
    QCOMPARE(logCount(e.log(), "自动投注停止"), 1);
    expectSiteStart(w, *s.deSheng, kDeShengItem, 0);
    logInTo(w, *s.deSheng, kDeShengItem);
    QCOMPARE(logCount(e.log(), "重新登陆成功"), 0);
    QCOMPARE(e.history().issue(0), s.deSheng->game().newest().issue);
    QVERIFY2(countdownRuns(w), logTail(e.log()).c_str());
    w.startAutoBetting();
    QVERIFY(tickUntil(w, 3 * 60, [&] { return !s.deSheng->game().bets().empty(); }));
    QCOMPARE(s.kuaiLeZhuan->site().requests().size(), kuaiLeZhuanRequests);
    QCOMPARE(s.kuaiLeZhuan->game().bets().size(), std::size_t(1));

    // The first site again, from the middle of the second one's betting.
    QVERIFY(w.chooseGame(QString::fromUtf8(kKuaiLeZhuan)));
    QCOMPARE(logCount(e.log(), "自动投注停止"), 2);
    expectSiteStart(w, *s.kuaiLeZhuan, kKuaiLeZhuanItem, 1, leftOpen);
}

// A poll of the site is still on its worker when the test game is chosen in the middle of
// betting: its answer (a new draw, the balance) comes after the switch and is dropped.
void GameSwitchTest::aLateAnswerOfTheGameLeftChangesNothing() {
    ProgramFolder folder;
    brennix::test::writeSiteFolder(folder.path(), "得胜28", "ds.test", {{"tzsj", "5-5"}});
    brennix::test::FakeGame game(28, 60, 60, 1000000, 5);
    brennix::test::ScriptedSite site(&game);
    MainWindow w;
    w.setPrompter(std::make_unique<ScriptedPrompter>());
    w.engine().siteSession().setAdapter(&site);
    w.siteWorkers()->setHttpFactory([] { return std::make_unique<brennix::test::RecordedHttp>(); });
    Engine& e = w.engine();
    QVERIFY(w.chooseGame(QString::fromUtf8(kDeSheng)));
    w.loginBar()->captcha()->setText(QStringLiteral("1234"));
    w.login();
    QTRY_VERIFY(w.timersRunning());
    w.startAutoBetting();
    const int rows = e.history().rowCount();

    QSemaphore gate;
    site.holdPolls([&gate] { gate.acquire(); });
    w.pollTick();
    QTRY_COMPARE(site.pollsSoFar(), 1);
    QVERIFY(w.chooseGame(QString::fromUtf8(kTestGameItem)));
    QVERIFY(!e.roundCycle().isAutoBetting());
    site.holdPolls({});
    gate.release();
    w.siteWorkers()->waitForWorkers();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(e.history().rowCount(), rows);  // the polled draw was not appended
    QCOMPARE(w.statusField(3)->text(), QString());
    QVERIFY(w.loginBarShown());
    QVERIFY(!e.roundCycle().pollRunning());

    w.login();
    QCOMPARE(w.statusField(3)->text(), QStringLiteral("500000000"));
    const int loaded = e.history().rowCount();
    QVERIFY(tickUntil(w, 12, [&] { return e.history().rowCount() > loaded; }));
    QCOMPARE(site.pollsSoFar(), 1);  // the test game asks no site
}

BRENNIX_QTEST_MAIN(GameSwitchTest)
#include "GameSwitchTest.moc"
