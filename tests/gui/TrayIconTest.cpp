// The tray icon of the hidden window: its tooltip names the game, the balance and today's
// profit, and its menu shows the window, pauses automatic betting and ends the program.
// With BRENNIX_SCREENSHOTS=<folder> it saves a picture of the menu as tray-menu.png.

#include "MainWindow.h"
#include "TrayIcon.h"
#include "support/QtTestMain.h"
#include "support/Window.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace brennix;
using namespace brennix::gui;

namespace {

// Separators become "-", so the expected list shows where they fall between the actions.
QStringList menuTexts(const QMenu* menu) {
    QStringList texts;
    for (QAction* a : menu->actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

}  // namespace

class TrayIconTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The tooltip changes after the login and the profit update with no refresh call in between.
    // So the same tray object follows the engine's changes without being rebuilt.
    void theTooltipShowsGameBalanceAndTodaysProfit() {
        test::ProgramFolder folder;
        Engine engine(folder.path());
        TrayIcon tray(engine, {[] {}, [] {}, [] {}});
        QCOMPARE(tray.toolTip(),
                 QStringLiteral("Brennix\n游戏: 未选择游戏\n游戏币: -\n今日盈利: 0"));
        engine.setGameId(kTestGameId);
        engine.loginTestGame();
        engine.roundParameters().setValue(param::Profit, "-1500");
        QCOMPARE(tray.toolTip(),
                 QStringLiteral("Brennix\n游戏: 游戏模式测试\n游戏币: 500000000\n今日盈利: -1500"));
    }

    void theMenuShowsPausesAndEnds() {
        test::ProgramFolder folder;
        MainWindow window;
        TrayIcon* tray = window.trayIcon();
        QVERIFY(tray);
        QCOMPARE(menuTexts(tray->menu()),
                 (QStringList{QStringLiteral("显示"), QStringLiteral("暂停自动投注"),
                              QStringLiteral("-"), QStringLiteral("退出")}));
        window.show();
        window.engine().setGameId(kTestGameId);
        window.engine().loginTestGame();
        // A running automatic bet leaves the start control disabled, which is what the pause
        // action later undoes.
        window.startAutoBetting();
        QVERIFY(!window.engine().autoBetting().startEnabled());
        tray->setShown(true);
        QVERIFY(tray->pauseAction()->isEnabled());
        tray->pauseAction()->trigger();  // "暂停自动投注" presses "停止"
        QVERIFY(window.engine().autoBetting().startEnabled());
        // refresh runs before the enabled state is read again. Once betting has stopped, the pause
        // entry is disabled.
        tray->refresh();
        QVERIFY(!tray->pauseAction()->isEnabled());  // nothing left to pause

        const QString shots = qEnvironmentVariable("BRENNIX_SCREENSHOTS");
        if (!shots.isEmpty()) {
            // Betting is restarted only for the picture, so the pause entry shows enabled. It is
            // stopped again afterwards, leaving the state the checks below expect.
            window.startAutoBetting();
            tray->refresh();
            tray->menu()->popup(QPoint(40, 40));
            QVERIFY(QTest::qWaitForWindowExposed(tray->menu()));
            QVERIFY(tray->menu()->grab().save(shots + QStringLiteral("/tray-menu.png")));
            tray->menu()->hide();
            window.stopAutoBetting();
        }

        window.hide();
        tray->menu()->actions().at(0)->trigger();  // "显示"
        QVERIFY(window.isVisible());
        // isShown, set true by setShown above, is false once the window has been shown through the
        // menu.
        QVERIFY(!tray->isShown());
    }
};

BRENNIX_QTEST_MAIN(TrayIconTest)
#include "TrayIconTest.moc"
