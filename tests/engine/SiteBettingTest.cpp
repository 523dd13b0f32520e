// Bets on a site: the slip goes to a job, what could not be sent is logged, the automatic
// loop bets at most once per issue, and whole rounds against a scripted game settle once
// each and move the multiplier.

#include "SiteSessionTestSupport.h"
#include "core/Text.h"
#include "support/Progression.h"

#include <map>

namespace brennix::test {
namespace {

// The demo betting settings: bet moment, stake, doubling after a loss up to three times,
// the system mode "系统算法大小" ticked and the bet method "系统算法".
const std::vector<std::pair<std::string, std::string>> kBetting = {
    {"download", "3"},
    {"tzsl", "1000"},
    {"shfb", "2"},
    {"gjy", "3"},
    {"lb1", "0,0,0,0,0,0,0,0,0,0,0,1,"},
    {"lb4", "0,1,0,0,0,0,0,0,"}};

class SiteBetting : public SiteSessionFixture {
  protected:
    void loaded(const std::string& id, std::vector<std::pair<std::string, std::string>> extra) {
        selectGame(id, "4");
        auto keys = kBetting;
        keys.insert(keys.end(), extra.begin(), extra.end());
        settings(keys);
        HistoryPage page;
        for (int issue = 1030; issue >= 1001; --issue)
            page.draws.push_back({std::to_string(issue), std::to_string(issue % 10),
                                  std::to_string(issue / 10 % 10), "5",
                                  std::to_string(issue % 10 + issue / 10 % 10 + 5)});
        site.pages[1] = page;
        loginAndLoad();
    }
    void countDownFrom(int seconds) {
        engine.roundParameters().setValue(param::Countdown, std::to_string(seconds));
        for (int i = 0; i < seconds; ++i) {
            engine.roundCycle().countdownTick();
            runJobs();
        }
    }
};

TEST_F(SiteBetting, TheBoardGoesToTheSiteAsASlip) {
    loaded("dswbj28", {});
    engine.board().setBoxText(5, "100.9");
    engine.board().setBoxText(27, "50");
    engine.autoBetting().submitBet();  // "投注"
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue.front().kind, SiteJobKind::Submit);
    runJobs();
    ASSERT_EQ(site.slips.size(), 1u);
    const BetSlip& slip = site.slips[0];
    EXPECT_EQ(slip.variant, 28);
    EXPECT_EQ(slip.issue, "1031");
    EXPECT_EQ(slip.boxes[5], "100.9");
    EXPECT_EQ(slip.stakes[5], 100);
    EXPECT_EQ(slip.stakes[27], 50);
    EXPECT_EQ(slip.stakes[6], 0);
    EXPECT_EQ(slip.total, engine.board().totalText());
    EXPECT_EQ(engine.board().lastBet(), ",5,,27,");
    EXPECT_EQ(engine.autoBetting().testBetAmounts()[5], 100);  // kept as the sender read them
    EXPECT_EQ(site.contexts.back().gameCode, "4");
    EXPECT_TRUE(logWith("投注未发送").empty());
}

TEST_F(SiteBetting, ABetThatCouldNotBeSentIsLogged) {
    loaded("dswbj28", {});
    engine.board().setBoxText(3, "10");
    site.submits.push_back({false, {}, "connection timed out"});
    std::vector<EngineEvent> events;
    auto sub = engine.events.connect([&](const EngineEvent& e) { events.push_back(e); });
    engine.autoBetting().submitBet();
    runJobs();
    const auto lines = logWith("投注未发送");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "第1031期投注未发送: connection timed out");
    EXPECT_EQ(lines[0].colour, colour::kRed);
    ASSERT_EQ(events.size(), 1u);  // and the desktop is told
    EXPECT_EQ(events[0].kind, EngineEventKind::BetNotSent);
    EXPECT_EQ(events[0].text, lines[0].text);
}

TEST_F(SiteBetting, PcDanDansAnswerIsLoggedInBlue) {
    loaded("pc28", {});
    engine.board().setBoxText(3, "10");
    site.submits.push_back({true, "投注成功", {}});
    site.submits.push_back({true, {}, {}});
    engine.autoBetting().submitBet();
    engine.autoBetting().submitBet();
    runJobs();
    const auto& lines = engine.log().lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].text, "投注成功");
    EXPECT_EQ(lines[lines.size() - 2].colour, colour::kBlue);
    EXPECT_EQ(lines.back().text, "");  // PC蛋蛋 logs its message even when empty
    EXPECT_EQ(lines.back().colour, colour::kBlue);
}

TEST_F(SiteBetting, TheSixteenAndTenGamesSendTheirOwnSlips) {
    for (const char* id : {"bbkx16", "douwanjs10"}) {
        site.slips.clear();
        loaded(id, {});
        engine.board().setBoxText(5, "10.9");
        engine.autoBetting().submitBet();
        runJobs();
        ASSERT_EQ(site.slips.size(), 1u) << id;
        EXPECT_EQ(site.slips[0].variant, variantOf(id) == GameVariant::V16 ? 16 : 10);
        EXPECT_EQ(site.slips[0].boxes[5], "10.9");
    }
}

TEST_F(SiteBetting, TheAutomaticLoopBetsOncePerIssue) {
    loaded("dswbj28", {{"tzsj", "5-5"}});
    engine.autoBetting().startAutoBetting();
    ASSERT_EQ(engine.roundCycle().autoBetCaption(), "5");
    countDownFrom(10);
    ASSERT_EQ(site.slips.size(), 1u);
    EXPECT_EQ(site.slips[0].issue, "1031");
    EXPECT_TRUE(logWith("不再重复投注").empty());

    // The site is late: the countdown refresh brings a second bet moment in issue 1031.
    countDownFrom(10);
    EXPECT_EQ(site.slips.size(), 1u);
    const auto lines = logWith("不再重复投注");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "第1031期已经投注,不再重复投注");

    // "投注" stays the user's own call.
    engine.autoBetting().submitBet();
    runJobs();
    EXPECT_EQ(site.slips.size(), 2u);

    // The next issue bets again once the bets on 1031 are settled.
    PollResult poll;
    poll.balance = "100000";
    poll.newest = SiteDraw{"1031", "1", "1", "1", "3"};
    site.polls.push_back(poll);
    site.records.push_back({{"1031", "2000", "0", "-"}, {}, {}});
    pollNow();
    ASSERT_EQ(engine.history().issueText(0), "1031");
    countDownFrom(10);
    ASSERT_EQ(site.slips.size(), 3u);
    EXPECT_EQ(site.slips[2].issue, "1032");
}

// After a bet that could not be sent, a second bet moment in the same issue (a site late
// with its draw) says so instead of claiming a bet was placed.
TEST_F(SiteBetting, AMomentAfterABetNotSentSaysItWasNotSent) {
    loaded("dswbj28", {{"tzsj", "5-5"}});
    site.submits.push_back({false, {}, "connection refused"});
    engine.autoBetting().startAutoBetting();
    countDownFrom(10);
    ASSERT_EQ(logWith("第1031期投注未发送: connection refused").size(), 1u);
    countDownFrom(10);
    EXPECT_EQ(site.slips.size(), 1u);
    const auto said = logWith("第1031期投注未发送，本期不再投注");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].colour, colour::kGrey);
    EXPECT_TRUE(logWith("已经投注").empty());
}

TEST_F(SiteBetting, ASecondBetInTheRoundGoesToTheOpenIssue) {
    loaded("dswbj28", {});
    engine.board().setBoxText(3, "10");
    engine.autoBetting().submitBet();
    runJobs();
    PollResult poll;
    poll.balance = "99000";
    site.polls.push_back(poll);
    site.records.push_back({{"1031", "10", "0", "-"}, {}, {}});
    pollNow();
    ASSERT_TRUE(engine.history().isPending(0));  // the bet's own row on top
    engine.autoBetting().submitBet();            // "投注" again in the same round
    runJobs();
    ASSERT_EQ(site.slips.size(), 2u);
    EXPECT_EQ(site.slips[1].issue, "1031");
}

TEST_F(SiteBetting, ABetAnsweredByNothingIsUnknownNotUnsent) {
    loaded("dswbj28", {});
    engine.board().setBoxText(3, "10");
    site.submits.push_back({true, {}, "服务器响应超时", false});
    engine.autoBetting().submitBet();
    runJobs();
    const auto lines = logWith("第1031期投注结果未知");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "第1031期投注结果未知: 服务器响应超时");
    EXPECT_TRUE(logWith("未发送").empty());
    EXPECT_EQ(session().openBets(), std::vector<long long>{1031});
}

TEST_F(SiteBetting, APendingBetOnTopStillCountsAsItsIssue) {
    loaded("dswbj28", {{"tzsj", "5-5"}});
    engine.autoBetting().startAutoBetting();
    countDownFrom(10);
    ASSERT_EQ(site.slips.size(), 1u);
    PollResult poll;
    poll.balance = "99000";
    site.polls.push_back(poll);
    site.records.push_back({{"1031", "1000", "0", "-"}, {}, {}});
    pollNow();
    ASSERT_TRUE(engine.history().isPending(0));
    countDownFrom(10);
    EXPECT_EQ(site.slips.size(), 1u);
    EXPECT_EQ(logWith("第1031期已经投注").size(), 1u);
}

class SiteRounds : public SiteBetting {
  protected:
    SiteRounds() : game(28, 60, 60, 1000000, 3), live(&game) { session().setAdapter(&live); }
    void play(int rounds) {
        selectGame("dswbj28", "4");
        auto keys = kBetting;
        keys.push_back({"tzsj", "20-30"});
        settings(keys);
        loginAndLoad();
        ASSERT_EQ(engine.history().rowCount(), 60);
        engine.autoBetting().startAutoBetting();
        for (int s = 0; s < rounds * 60; ++s) tick();
    }
    FakeGame game;
    ScriptedSite live;
    BetRecorder recorder{engine};
    const std::vector<SentBet>& bets = recorder.bets();
};

TEST_F(SiteRounds, EveryRoundBetsOnceSettlesOnceAndMovesTheMultiplier) {
    play(14);
    const std::vector<FakeBet> placed = game.bets();
    ASSERT_GE(placed.size(), 10u);
    ASSERT_EQ(placed.size(), bets.size());
    std::map<long long, FakeBet> byIssue;
    for (const FakeBet& bet : placed) {
        EXPECT_TRUE(byIssue.emplace(bet.issue, bet).second) << "two bets on " << bet.issue;
    }
    // Each settled bet is in the history once, with the fake's payout.
    const DrawHistory& history = engine.history();
    double profit = 0;
    int settledRows = 0;
    for (int row = 0; row < history.rowCount(); ++row) {
        const BetCells* cells = history.betCells(row);
        if (!cells || cells->won == "竞猜中") continue;
        const auto bet = byIssue.find(history.issue(row));
        ASSERT_NE(bet, byIssue.end());
        ASSERT_TRUE(bet->second.settled);
        EXPECT_EQ(cells->staked, std::to_string(bet->second.total));
        EXPECT_EQ(cells->won, std::to_string(bet->second.won));
        profit += static_cast<double>(bet->second.won - bet->second.total);
        ++settledRows;
    }
    EXPECT_GE(settledRows, static_cast<int>(placed.size()) - 1);
    EXPECT_EQ(readNumber(engine.roundParameters().value(param::Profit)), profit);
    EXPECT_EQ(static_cast<int>(logWith("盈利 ").size() + logWith("亏损 ").size()), settledRows);

    // The progression: doubled after each loss up to three times, back to 1 after a win.
    Doubling doubling(3);
    for (std::size_t k = 0; k < bets.size(); ++k) {
        EXPECT_EQ(readNumber(bets[k].multiplier), doubling.multiplier()) << "bet " << k;
        const FakeBet& bet = byIssue[bets[k].issue];
        if (!bet.settled) break;
        doubling.settle(bet.total, bet.won);
    }
    EXPECT_EQ(game.balance(), 1000000 + static_cast<long long>(profit) -
                                  (placed.back().settled ? 0 : placed.back().total));
}

TEST_F(SiteRounds, ABetNeverSentMovesNothing) {
    live.submits.push_back({false, {}, "connection refused"});
    play(3);
    ASSERT_GE(bets.size(), 2u);
    EXPECT_EQ(logWith("期投注未发送: connection refused").size(), 1u);
    const std::vector<FakeBet> placed = game.bets();
    ASSERT_EQ(placed.size(), bets.size() - 1);
    EXPECT_NE(placed[0].issue, bets[0].issue);
    EXPECT_EQ(bets[1].multiplier, "1");  // nothing was lost, nothing was doubled
}

}  // namespace
}  // namespace brennix::test
