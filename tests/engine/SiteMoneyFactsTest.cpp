// Money moves only on facts that add up: only the bets of the ledger settle, each by a row
// that stakes what was sent and pays within the odds; a missing row proves nothing, and a
// bet no page confirms for three draws pauses automatic betting. The balance that sizes a
// stake is the lowest shown since the previous draw; bogus issues never become the newest.

#include "SiteSessionTestSupport.h"
#include "core/FileIo.h"
#include "core/Text.h"
#include "engine/BetLedger.h"

#include <cmath>

namespace brennix::test {
namespace {

const std::vector<std::pair<std::string, std::string>> kBetting = {
    {"download", "1"}, {"tzsl", "1000"}, {"shfb", "2"}, {"gjy", "3"}};

SiteDraw drawOf(long long issue, int d1 = 1, int d2 = 2, int d3 = 3) {
    return {std::to_string(issue), std::to_string(d1), std::to_string(d2), std::to_string(d3),
            std::to_string(d1 + d2 + d3)};
}

BetRecord row(long long issue, long long bet, long long won) {
    return {std::to_string(issue), std::to_string(bet), std::to_string(won), "-"};
}

class MoneyFacts : public SiteSessionFixture {
  protected:
    void loaded(std::vector<std::pair<std::string, std::string>> extra = {}) {
        selectGame("dswbj28", "4");
        auto keys = kBetting;
        keys.insert(keys.end(), extra.begin(), extra.end());
        settings(keys);
        HistoryPage page;
        for (long long issue = 1030; issue >= 1001; --issue) page.draws.push_back(drawOf(issue));
        site.pages[1] = page;
        loginAndLoad();
        ASSERT_EQ(engine.history().newestDrawnIssue(), 1030);
    }
    // "投注" with `stake` coins on result 6 (the draws here all sum to 6).
    void bet(long long stake = 100) {
        engine.board().clearBoard();
        engine.board().setBoxText(6, std::to_string(stake));
        engine.autoBetting().submitBet();
        runJobs();
    }
    // One poll: the draw of `issue` (none for 0), the balance and the record rows given.
    void poll(long long issue, std::vector<BetRecord> rows, const std::string& balance = "100000") {
        PollResult result;
        result.balance = balance;
        result.balanceRead = true;
        if (issue > 0) result.newest = drawOf(issue);
        site.polls.push_back(result);
        RecordResult record;
        for (BetRecord& r : rows) record.add(std::move(r));
        record.listed = !record.rows.empty();
        site.rawRecords.push_back(record);
        pollNow();
    }
    std::string profit() { return engine.roundParameters().value(param::Profit); }
    std::string multiplier() { return engine.roundParameters().value(param::Multiplier); }
    std::vector<SettledBet> journaled;
    Subscription keepJournal = engine.autoBetting().betSettled.connect(
        [this](const SettledBet& b) { journaled.push_back(b); });
};

TEST_F(MoneyFacts, OnlyTheProgramsOwnBetsSettle) {
    loaded();
    poll(1031, {});
    // Betting off, nothing sent: a row of a huge win on the next draw is no bet of ours.
    poll(1032, {row(1032, 1, 999999999)});
    EXPECT_EQ(profit(), "0");
    EXPECT_TRUE(journaled.empty());
    EXPECT_EQ(engine.history().betCells(0), nullptr);
    const auto ignored = logWith("期投注记录不是本程序的投注");
    ASSERT_EQ(ignored.size(), 1u);
    EXPECT_EQ(ignored[0].colour, colour::kGrey);
    poll(0, {row(1032, 1, 999999999)});  // shown again: no second line
    EXPECT_EQ(logWith("期投注记录不是本程序的投注").size(), 1u);

    // A bet that was sent settles with its own row only.
    bet(100);
    poll(1033, {row(1033, 100, 0), row(1032, 1, 999999999)});
    ASSERT_EQ(journaled.size(), 1u);
    EXPECT_EQ(journaled[0].issue, "1033");
    EXPECT_EQ(profit(), "-100");
}

TEST_F(MoneyFacts, APhantomLossAfterAnOutageMovesNoStake) {
    loaded();
    poll(1031, {});
    RecordResult failed;
    failed.error = "网站返回错误页 (HTTP 502)";
    site.polls.push_back({"100000", true, drawOf(1032), {}, {}, {}});
    site.rawRecords.push_back(failed);
    pollNow();
    // The program skipped 1032; a row saying it lost 5000 there changes nothing.
    poll(1033, {row(1032, 5000, 0)});
    EXPECT_EQ(multiplier(), "1");
    EXPECT_EQ(profit(), "0");
    EXPECT_TRUE(journaled.empty());
}

TEST_F(MoneyFacts, ARowThatDoesNotAddUpLeavesTheBetUnknown) {
    // 100 on 6 pays at most 100 x the odds of 6.
    const long long bound = static_cast<long long>(std::ceil(100 * payoutOdds(6)));
    loaded();
    bet(100);
    poll(1031, {row(1031, 200, 0)});
    poll(0, {row(1031, 200, 0)});
    EXPECT_EQ(logWith("第1031期投注记录与投注不符").size(), 1u);
    poll(0, {row(1031, 100, 100 * 100000)});
    EXPECT_EQ(logWith("第1031期投注记录异常(中奖金额超出赔率)").size(), 1u);
    poll(0, {row(1031, 100, bound + 1)});
    EXPECT_TRUE(journaled.empty());
    EXPECT_EQ(profit(), "0");
    EXPECT_EQ(session().openBets(), std::vector<long long>{1031});
    // The row that adds up settles it, at the bound itself.
    poll(0, {row(1031, 100, bound)});
    ASSERT_EQ(journaled.size(), 1u);
    EXPECT_EQ(journaled[0].won, static_cast<double>(bound));
    EXPECT_TRUE(session().openBets().empty());
}

TEST_F(MoneyFacts, AMissingRowIsNoProofTheBetWasNotTaken) {
    loaded();
    bet(100);
    poll(1031, {row(1029, 5, 0)});  // a stale page without the bet's row
    EXPECT_TRUE(logWith("按未投注处理").empty());
    EXPECT_EQ(session().openBets(), std::vector<long long>{1031});
    // An empty page is no record list at all.
    poll(0, {});
    EXPECT_EQ(session().openBets(), std::vector<long long>{1031});
    // The row comes: the loss counts and doubles the multiplier.
    poll(0, {row(1031, 100, 0)});
    EXPECT_EQ(multiplier(), "2");
    EXPECT_TRUE(session().openBets().empty());
}

TEST_F(MoneyFacts, ABetNoPageConfirmsForThreeDrawsPausesBetting) {
    loaded({{"tzsj", "5-5"}});
    engine.autoBetting().startAutoBetting();
    std::vector<EngineEvent> events;
    auto keep = engine.events.connect([&](const EngineEvent& e) { events.push_back(e); });
    bet(100);
    engine.roundParameters().setValue(param::Multiplier, "4");
    poll(1031, {});
    poll(1032, {row(1030, 1, 0)});
    EXPECT_TRUE(logWith("无法确认").empty());
    EXPECT_TRUE(engine.roundCycle().isAutoBetting());
    // While it waits, no new bet: its result decides the next stake.
    EXPECT_FALSE(session().allowBetMoment());
    EXPECT_EQ(logWith("上期未结算，本期不投注").size(), 1u);

    poll(1033, {});  // the third draw since the bet: 1031, 1032, 1033
    const auto lines = logWith("无法确认");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "第1031期投注结果无法确认，自动投注已暂停，请到网站核对投注记录");
    EXPECT_EQ(lines[0].colour, colour::kRed);
    EXPECT_FALSE(engine.roundCycle().isAutoBetting());
    EXPECT_TRUE(engine.autoBetting().startEnabled());  // "开始" can resume it
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, EngineEventKind::BetUnconfirmed);
    EXPECT_EQ(multiplier(), "4");  // neither a win nor a loss
    EXPECT_EQ(profit(), "0");
    poll(1034, {});
    EXPECT_EQ(logWith("无法确认").size(), 1u);  // said once

    // "开始" resumes; the unconfirmed bet no longer holds the next one.
    engine.autoBetting().startAutoBetting();
    EXPECT_TRUE(engine.roundCycle().isAutoBetting());
    EXPECT_TRUE(session().allowBetMoment());
    // A row that confirms it later still settles it once.
    poll(0, {row(1031, 100, 0)});
    EXPECT_EQ(journaled.size(), 1u);
}

TEST_F(MoneyFacts, ABetWaitsInTheLedgerFileBeforeItsRequestLeaves) {
    loaded();
    const auto file = dir.path() / kOpenBetsFile;
    std::optional<std::string> whileSending;
    site.duringSubmit = [&] { whileSending = readFileBytes(file); };
    bet(250);
    ASSERT_TRUE(whileSending.has_value());
    LedgerBet written;
    ASSERT_TRUE(readLedgerLine(whileSending->substr(0, whileSending->find('\n')), written));
    EXPECT_EQ(written.state, BetState::Sending);
    EXPECT_EQ(written.site, "site.test:8080");
    EXPECT_EQ(written.game, "dswbj28");
    EXPECT_EQ(written.issue, 1031);
    EXPECT_EQ(written.total, 250);
    EXPECT_EQ(written.stakes[6], 250);
    poll(1031, {row(1031, 250, 0)});
    EXPECT_EQ(journaled.size(), 1u);
    EXPECT_EQ(readFileBytes(file).value_or("?"), "");  // nothing open: the file starts over
}

TEST_F(MoneyFacts, TheNextRunSettlesWhatTheLastOneLeftOpen) {
    loaded();
    bet(300);
    ASSERT_EQ(session().openBets(), std::vector<long long>{1031});

    Engine next(dir.path());
    ScriptedSite nextSite;
    SiteJobQueue nextQueue;
    next.siteSession().setWorkers(&nextQueue);
    next.siteSession().setAdapter(&nextSite);
    next.setGameId("dswbj28");
    next.setGameCode("4");
    next.setSiteHost("site.test:8080");
    next.overrideSetting("download", "1");
    next.loadSettings();
    HistoryPage page;
    for (long long issue = 1035; issue >= 1006; --issue) page.draws.push_back(drawOf(issue));
    nextSite.pages[1] = page;
    std::vector<SettledBet> settled;
    auto keep = next.autoBetting().betSettled.connect(
        [&](const SettledBet& b) { settled.push_back(b); });
    next.siteSession().login({"player", "secret", "1234"});
    nextQueue.runAll(http);
    RecordResult record;
    record.add(row(1031, 300, static_cast<long long>(300 * payoutOdds(6))));
    record.listed = true;
    nextSite.rawRecords.push_back(record);
    nextSite.polls.push_back({"100000", true, drawOf(1035), {}, {}, {}});
    next.roundCycle().pollTick();
    nextQueue.runAll(http);
    ASSERT_EQ(settled.size(), 1u);
    EXPECT_EQ(settled[0].issue, "1031");
    EXPECT_TRUE(next.siteSession().openBets().empty());
}

TEST_F(MoneyFacts, AStakeIsSizedOnTheLowestBalanceSinceTheDraw) {
    loaded({{"tzsl", ""}, {"tzbl", "10"}});
    poll(1031, {}, "100000");
    poll(0, {}, "1000000");  // one page shows ten times the balance
    engine.roundCycle().setAutoBetCaption("5");
    engine.roundCycle().setCurrentBetRatio(10);  // "tzbl" as the bet moment reads it
    engine.board().clearBoard();
    engine.board().setBoxText(6, "1");
    engine.autoBetting().scaleToBase();
    EXPECT_LE(engine.board().boardTotal(), 100000 * 0.10 + 1);
    EXPECT_GT(engine.board().boardTotal(), 0);
    // A rise no settlement explains is named once, after two readable record pages (pages
    // that could not be read might hold the payout that explains it).
    poll(0, {}, "1000000");
    EXPECT_TRUE(logWith("余额变化异常").empty());
    poll(0, {row(1001, 1, 0)}, "1000000");
    EXPECT_TRUE(logWith("余额变化异常").empty());
    poll(0, {row(1001, 1, 0)}, "1000000");
    poll(0, {row(1001, 1, 0)}, "2000000");
    poll(0, {row(1001, 1, 0)}, "2000000");
    poll(0, {row(1001, 1, 0)}, "2000000");
    EXPECT_EQ(logWith("余额变化异常").size(), 1u);
}

TEST_F(MoneyFacts, ABogusIssueNeedsTheHistoryPageHoweverOftenPollsShowIt) {
    loaded();
    poll(9000000000000000000, {});  // 19 digits: no issue at all
    EXPECT_EQ(engine.history().newestDrawnIssue(), 1030);
    const long long bogus = 900000000000000000;
    poll(bogus, {});
    poll(bogus, {});
    poll(bogus, {});
    EXPECT_EQ(engine.history().newestDrawnIssue(), 1030);
    EXPECT_EQ(logWith("期号异常").size(), 1u);
    // Real draws still come in.
    poll(1031, {});
    EXPECT_EQ(engine.history().newestDrawnIssue(), 1031);
    // A renumbering the history page shows is taken.
    HistoryPage renumbered;
    renumbered.draws.push_back(drawOf(500001));
    site.pages[1] = renumbered;
    poll(500001, {});
    EXPECT_EQ(engine.history().newestDrawnIssue(), 500001);
}

TEST_F(MoneyFacts, APageDrawWhoseDigitsDoNotAddUpIsRefusedOnce) {
    loaded();
    SiteDraw wrong = drawOf(1031);
    wrong.sum = "7";  // 1 + 2 + 3 is 6
    for (int i = 0; i < 2; ++i) {
        site.polls.push_back({"100000", true, wrong, {}, {}, {}});
        pollNow();
    }
    EXPECT_EQ(engine.history().newestDrawnIssue(), 1030);
    const auto refused = logWith("期开奖号码");
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].text, "第1031期开奖号码123与和值7不符,不采用");
    poll(1031, {});
    EXPECT_EQ(engine.history().newestDrawnIssue(), 1031);
}

}  // namespace
}  // namespace brennix::test
