// Closing the window while a site bet is not settled asks first: "Cancel" keeps the window,
// "OK" closes it and the bet stays in bets-open.csv for the next login. Without an open bet
// (or on the test game) nothing is asked.

#include "MainWindow.h"
#include "engine/BetLedger.h"
#include "engine/Engine.h"
#include "support/QtTestMain.h"
#include "support/Window.h"

#include <QTest>

#include <memory>

using namespace brennix;
using namespace brennix::gui;
using namespace brennix::test;

class CloseWithOpenBetsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void aSiteBetOutThereAsksBeforeClosing() {
        ProgramFolder folder;
        MainWindow window;
        auto owned = std::make_unique<ScriptedPrompter>();
        ScriptedPrompter* prompter = owned.get();
        window.setPrompter(std::move(owned));
        window.show();
        Engine& engine = window.engine();
        engine.setGameId("dswbj28");
        engine.setSiteHost("game.example:8080");
        QVERIFY(window.close());  // no bet: nothing asked
        QVERIFY(prompter->asked.empty());

        window.show();
        LedgerBet bet;
        bet.site = "game.example:8080";
        bet.game = "dswbj28";
        bet.issue = 3001;
        bet.stakes[5] = 100;
        bet.total = 100;
        QVERIFY(engine.siteSession().ledger().add(bet));
        prompter->confirmations = {false};
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(prompter->asked.size(), std::size_t{1});
        QCOMPARE(prompter->asked[0].kind, std::string("confirm"));
        QVERIFY(prompter->asked[0].text.find("第3001期的投注还没有结算") != std::string::npos);

        prompter->confirmations = {true};
        QVERIFY(window.close());
        QCOMPARE(engine.siteSession().openBets(), std::vector<long long>{3001});
    }
};

BRENNIX_QTEST_MAIN(CloseWithOpenBetsTest)
#include "CloseWithOpenBetsTest.moc"
