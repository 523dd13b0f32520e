// Leaving a game for another one from the menu: automatic betting stops, the round waits
// for the next history, the session forgets the game left (its open bets, an ended login, a
// poll still out) and the next login downloads the new game's history.

#include "SiteSessionTestSupport.h"
#include "engine/GameSelection.h"

namespace brennix::test {
namespace {

class LeaveGame : public SiteSessionFixture {
  protected:
    void loggedInWithAnOpenBet() {
        selectGame("dswbj28", "4");
        settings({{"download", "1"},
                  {"tzsl", "1000"},
                  {"tzsj", "5-5"},
                  {"lb1", "0,0,0,0,0,0,0,0,0,0,0,1,"},
                  {"lb4", "0,1,0,0,0,0,0,0,"}});
        HistoryPage page;
        for (int issue = 1030; issue >= 1011; --issue)
            page.draws.push_back({std::to_string(issue), "1", "2", "3", "6"});
        site.pages[1] = page;
        loginAndLoad();
        engine.autoBetting().startAutoBetting();
        engine.roundParameters().setValue(param::Countdown, "10");
        for (int i = 0; i < 10; ++i) tick();
        ASSERT_EQ(site.slips.size(), 1u);
        ASSERT_EQ(session().openBets(), std::vector<long long>{1031});
    }
};

TEST_F(LeaveGame, BettingStopsAndTheRoundWaitsForTheNextHistory) {
    loggedInWithAnOpenBet();
    engine.board().setBoxText(3, "100");
    engine.roundCycle().pollTick();  // a poll still out when the game is left
    ASSERT_TRUE(engine.roundCycle().pollRunning());
    const std::size_t waiting = queue.size();
    leaveGame(engine);
    EXPECT_FALSE(engine.roundCycle().pollRunning());
    EXPECT_FALSE(engine.roundCycle().isAutoBetting());
    EXPECT_TRUE(engine.autoBetting().startEnabled());
    EXPECT_EQ(logWith("自动投注停止").size(), 1u);
    EXPECT_FALSE(engine.roundCycle().running());
    EXPECT_EQ(engine.roundParameters().value(param::Countdown), "0");
    EXPECT_TRUE(engine.board().isEmpty(3));
    // The bet stays in the ledger: the game's next login settles it.
    EXPECT_EQ(session().openBets(), std::vector<long long>{1031});
    EXPECT_FALSE(session().busy());
    EXPECT_EQ(engine.statusBar().field(1), "");
    EXPECT_EQ(engine.statusBar().field(3), "");
    // Ticks of a timer that still ran change nothing and start no poll (the host drops the
    // answers of the jobs still waiting, as the window does).
    for (int i = 0; i < 16; ++i) {
        engine.roundCycle().countdownTick();
        engine.roundCycle().pollTick();
    }
    EXPECT_EQ(queue.size(), waiting);
    EXPECT_EQ(engine.roundParameters().value(param::Countdown), "0");
    // Leaving when nothing runs says nothing.
    leaveGame(engine);
    EXPECT_EQ(logWith("自动投注停止").size(), 1u);
}

// The game left had lost its login (its bet moment paused): the next game's login is a
// login of its own, with its history, not the resumption of the old session.
TEST_F(LeaveGame, TheNextLoginDownloadsInsteadOfResumingTheOldSession) {
    loggedInWithAnOpenBet();
    for (int i = 0; i < kSilentPollsNotice; ++i) {
        PollResult loginPage;  // answered without the balance: the login page
        site.polls.push_back(loginPage);
        pollNow();
    }
    ASSERT_TRUE(session().loginEnded());
    ASSERT_FALSE(engine.autoBetting().startEnabled());  // paused with the login
    leaveGame(engine);
    EXPECT_FALSE(session().loginEnded());
    EXPECT_TRUE(engine.autoBetting().startEnabled());

    selectGame("douwanbj28", "4");
    site.pagesAsked.clear();
    HistoryPage page;
    page.draws.push_back({"5001", "1", "1", "1", "3"});
    site.pages[1] = page;
    loginAndLoad();
    EXPECT_EQ(site.pagesAsked, std::vector<int>{1});
    EXPECT_TRUE(logWith("重新登陆成功").empty());
    EXPECT_EQ(engine.history().issueText(0), "5001");
    EXPECT_TRUE(engine.roundCycle().running());
    EXPECT_FALSE(engine.roundCycle().isAutoBetting());  // the paused moment is not taken back
}

}  // namespace
}  // namespace brennix::test
