// The window against the fake 快乐赚 site started by the test, with the real request
// session on the window's workers: the captcha from the site, the login, the history
// download, polls, automatic bets and their settlement. With BRENNIX_SCREENSHOTS set to a
// folder it saves pictures of the login bar, the loaded history and the log.

#include "GuiTestSupport.h"
#include "LoginBar.h"
#include "MainWindow.h"
#include "QtTestMain.h"
#include "SiteWorkerPool.h"
#include "fakesites/KuaiLeZhuanFake.h"
#include "fakesites/SiteFolder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace brennix;
using namespace brennix::gui;
using namespace brennix::gui::test;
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
};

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
    bar->account()->setText(QString::fromUtf8(KuaiLeZhuanFake::kAccount));
    bar->password()->setText(QString::fromUtf8(KuaiLeZhuanFake::kPassword));
    bar->captcha()->setText(QString::fromUtf8(KuaiLeZhuanFake::kCaptcha));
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

BRENNIX_QTEST_MAIN(SiteFakeWindowTest)
#include "SiteFakeWindowTest.moc"
