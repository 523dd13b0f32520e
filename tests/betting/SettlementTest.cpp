/*
 * Drives settleRecord() and settle() with hand-made records and checks what lands in the newest
 * history row, the round parameters, the log and the balance. A record is issue, staked, won and a
 * status. Settling the same issue twice counts only once, so the looping helpers append a fresh
 * draw before each record. SetUp gives ten draws, issues 1000 to 1009, and a balance of 100000.
 */
#include "BettingFixture.h"
#include "core/DrawHistory.h"

#include <gtest/gtest.h>

namespace brennix::test {
namespace {

class SettlementTest : public BettingFixture {
  protected:
    void SetUp() override {
        BettingFixture::SetUp();
        loadDraws(10);
        setBalance("100000");
    }
    // A record of the newest draw: bet 1000 and what it won.
    void settleNewest(const std::string& won, const std::string& bet = "1000") {
        // The record names the newest issue with an empty status. Its amounts may carry thousands
        // separators, which settlement strips.
        betting().settleRecord({engine->history().issueText(0), bet, won, ""});
    }
    // Both helpers add a draw first, so each record names a new issue. A loss pays 0 on 1000, and
    // a win pays 2000.
    void lose() {
        appendDraw(5);
        settleNewest("0");
    }
    void win() {
        appendDraw(5);
        settleNewest("2000");
    }
    std::string multiplierAndRaises() {
        return param(param::Multiplier) + "/" + param(param::RaiseCount);
    }
    std::string cell(int column) { return engine->history().cellText(0, column); }
};

// pc28 is a site game, so the balance stays as it was set. "1,750" won on "1,000" gives a profit
// of 750 and a ratio of 750/1000 = 75%. The win resets the multiplier to 1 and the raises to 0,
// sets the win streak to 1 and clears the loss streak of 2.
TEST_F(SettlementTest, WinWritesTheBetColumnsAndResetsTheMultiplier) {
    engine->setGameId("pc28");
    params().setValue(param::Multiplier, "4");
    params().setValue(param::RaiseCount, "2");
    params().setValue(param::LossStreak, "2");
    settleNewest("1,750", "1,000");
    EXPECT_EQ(cell(col::Staked), "1000");
    EXPECT_EQ(cell(col::Won), "1750");
    EXPECT_EQ(cell(col::Profit), "750");
    EXPECT_EQ(cell(col::ProfitRatio), "75%");
    EXPECT_EQ(param(param::Profit), "750");
    EXPECT_EQ(multiplierAndRaises(), "1/0");
    EXPECT_EQ(param(param::WinStreak), "1");
    EXPECT_EQ(param(param::LossStreak), "0");
    EXPECT_TRUE(logged("1009盈利 750", colour::kRed));
    EXPECT_EQ(balance(), "100000");  // sites report their own balance
}

TEST_F(SettlementTest, AllowedLossDependsOnTheSelectedPercentage) {
    struct Case {
        const char* ss;
        const char* won;
        bool allowed;
        const char* ratio;
    };
    // The ratio is (won − 1000) / 1000 to one decimal place: 700 gives −30%, 999 gives −0.1% and
    // 333 gives −66.7%. A loss no deeper than the ss percent is treated as a win. Each config()
    // call rewrites the file, so the hot=3 cases have no ss key, and only 0% counts.
    const Case cases[] = {{"ss=100", "0", true, "-100%"},
                          {"ss=30", "700", true, "-30%"},
                          {"ss=29", "700", false, "-30%"},
                          {"hot=3", "1000", true, "0%"},  // nothing selected: only "no loss"
                          {"hot=3", "999", false, "-0.1%"},
                          {"ss=50", "333", false, "-66.7%"}};
    for (const Case& c : cases) {
        config({c.ss});
        params().setValue(param::Multiplier, "4");
        params().setValue(param::WinStreak, "0");
        appendDraw(5);
        settleNewest(c.won);
        EXPECT_EQ(cell(col::ProfitRatio), c.ratio) << c.ss << " " << c.won;
        if (c.allowed) {
            EXPECT_EQ(param(param::Multiplier), "1") << c.ss;
            EXPECT_EQ(param(param::WinStreak), "1") << c.ss;
            EXPECT_EQ(engine->log().lines().back().colour, colour::kViolet) << c.ss;
            EXPECT_NE(engine->log().lines().back().text.find(" 在允许范围内"), std::string::npos);
        } else {
            EXPECT_EQ(param(param::LossStreak), "1") << c.ss;
            EXPECT_EQ(engine->log().lines().back().colour, colour::kBlack) << c.ss;
            // Clears the streak so the next case starts from 0.
            params().setValue(param::LossStreak, "0");
        }
    }
}

// shfb=2 doubles the multiplier on each loss, and gjy=3 allows three raises: 2, 4, 8. The fourth
// loss starts over at 1/0, and the fifth raises again to 2/1. The loss streak keeps counting
// through the restart.
TEST_F(SettlementTest, DoublingRunsToTheCapAndStartsOver) {
    config({"shfb=2", "gjy=3"});
    std::vector<std::string> steps;
    for (int i = 0; i < 5; ++i) {
        lose();
        steps.push_back(multiplierAndRaises());
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"2/1", "4/2", "8/3", "1/0", "2/1"}));
    EXPECT_EQ(param(param::LossStreak), "5");
    EXPECT_EQ(param(param::WinStreak), "0");
    win();
    EXPECT_EQ(multiplierAndRaises(), "1/0");
}

// With no gjy key, the first loss starts over at 1/0 instead of doubling.
TEST_F(SettlementTest, MissingCapStartsOverAtOnce) {
    config({"shfb=2"});
    lose();
    EXPECT_EQ(multiplierAndRaises(), "1/0");
}

// Each loss moves one step along "3,5,9,20", and the raise count is the step. Past the last entry
// it wraps to 3/1. After one loss reaches 5/2, a win returns to the first entry, 3/1, not to 1.
TEST_F(SettlementTest, CustomMultipliersWalkForward) {
    config({"gjy=10"});
    betting().setUseCustomMultipliers(true);
    betting().setCustomMultipliers("3,5,9,20");
    std::vector<std::string> steps;
    for (int i = 0; i < 5; ++i) {
        lose();
        steps.push_back(multiplierAndRaises());
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"3/1", "5/2", "9/3", "20/4", "3/1"}));
    lose();
    win();
    EXPECT_EQ(multiplierAndRaises(), "3/1");
}

// With reverse-after-win, each win steps back one entry: 9/3 to 5/2 to 3/1. A win on the first
// entry drops to 1/0.
TEST_F(SettlementTest, CustomMultipliersStepBackAfterWinsWhenReversed) {
    config({"gjy=10"});
    betting().setUseCustomMultipliers(true);
    betting().setCustomReverseAfterWin(true);
    betting().setCustomMultipliers("3,5,9,20");
    for (int i = 0; i < 3; ++i) lose();
    EXPECT_EQ(multiplierAndRaises(), "9/3");
    std::vector<std::string> steps;
    for (int i = 0; i < 3; ++i) {
        win();
        steps.push_back(multiplierAndRaises());
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"5/2", "3/1", "1/0"}));
    // A sequence shortened below the step starts over.
    for (int i = 0; i < 4; ++i) lose();
    // Four losses from 1/0 reach step 4 (20). After the sequence is cut to two entries, the step
    // back to 3 lies outside it, so the win starts over at 1/0.
    betting().setCustomMultipliers("3,5");
    win();
    EXPECT_EQ(multiplierAndRaises(), "1/0");
}

// No sequence was set, so a loss and a win both leave the multiplier at 0. A board staked at 0 is
// not submitted.
TEST_F(SettlementTest, CustomSequenceStillZeroStakesNothing) {
    config({"gjy=10", "tzsl=1000"});
    betting().setUseCustomMultipliers(true);
    lose();
    EXPECT_EQ(param(param::Multiplier), "0");
    win();
    EXPECT_EQ(param(param::Multiplier), "0");
    engine->roundCycle().setAutoBetCaption("30");
    board().fillStandard(",13,");
    betting().computeStakes();
    EXPECT_TRUE(slips.empty());
}

// The repeated record adds no log line and leaves the loss streak at 1 and the profit at −1000.
TEST_F(SettlementTest, RecordIsSettledOnce) {
    settleNewest("0");
    const auto lines = engine->log().lines().size();
    settleNewest("0");
    EXPECT_EQ(engine->log().lines().size(), lines);
    EXPECT_EQ(param(param::LossStreak), "1");
    EXPECT_EQ(param(param::Profit), "-1000");
}

// Issue 1005 is older than the newest, 1009. Such a record clears only the loss streak, and the
// win streak stays at 2. An empty record, from a page that could not be read, clears it too.
TEST_F(SettlementTest, OlderRecordResetsTheLossStreak) {
    params().setValue(param::LossStreak, "4");
    params().setValue(param::WinStreak, "2");
    betting().settleRecord({"1005", "1000", "0", "-"});
    EXPECT_EQ(param(param::LossStreak), "0");
    EXPECT_EQ(param(param::WinStreak), "2");
    params().setValue(param::LossStreak, "4");
    betting().settleRecord({});  // a page that could not be read
    EXPECT_EQ(param(param::LossStreak), "0");
}

// Issue 1010 has no draw yet, so the record adds a pending row above the ten draws. The row shows
// the stake without separators and placeholders for the rest. Repeating the record adds no second
// row.
TEST_F(SettlementTest, PendingBetGetsOneRowUntilItsDraw) {
    engine->setGameId("pc28");
    const BetRecord pending{"1010", "3,000", "0", ""};
    betting().settleRecord(pending);
    ASSERT_EQ(engine->history().rowCount(), 11);
    EXPECT_TRUE(engine->history().isPending(0));
    EXPECT_EQ(cell(col::Issue), "1010");
    EXPECT_EQ(cell(col::Staked), "3000");
    EXPECT_EQ(cell(col::Won), "竞猜中");
    EXPECT_EQ(cell(col::Profit), "--");
    EXPECT_EQ(cell(col::ProfitRatio), "--");
    betting().settleRecord(pending);
    EXPECT_EQ(engine->history().rowCount(), 11);
    // A status without "-" (PC蛋蛋's own marker) inserts nothing.
    engine->history().appendDraw("1010", "1", "2", "3", "6");
    // The draw for 1010 filled the pending row without adding one. Status "1" has no "-", so issue
    // 1011 gets no row and the count stays 11.
    betting().settleRecord({"1011", "10", "0", "1"});
    EXPECT_EQ(engine->history().rowCount(), 11);
    // The draw completes the row; the record then settles it.
    betting().settleRecord({"1010", "3000", "0", "-"});
    EXPECT_EQ(cell(col::Won), "0");
    EXPECT_EQ(cell(col::Profit), "-3000");
}

// The test game takes the whole board at once: 10 on 13 plus 990 on 0 is 1000 off 500000000. Draw
// 13 pays only box 13, so the balance gains 133, and the open amounts are cleared after settling.
TEST_F(SettlementTest, TestGameCreditsWhatALosingRoundPaid) {
    setBalance("500000000");
    board().setBoxText(13, "10");
    board().setBoxText(0, "990");
    betting().submitBet();
    EXPECT_EQ(balance(), "499999000");
    appendDraw(13);
    betting().settle();
    EXPECT_EQ(cell(col::Staked), "1000");
    EXPECT_EQ(cell(col::Won), "133");  // floor(10 x 13.33)
    EXPECT_EQ(balance(), "499999133");
    EXPECT_EQ(betting().testBetAmounts()[13], 0);
    // Without an open bet the round only resets the loss streak.
    appendDraw(2);
    params().setValue(param::LossStreak, "3");
    betting().settle();
    EXPECT_EQ(cell(col::Won), "");
    EXPECT_EQ(param(param::LossStreak), "0");
}

// A stake of 600 against 500 coins is refused with a message box. No slip is sent, nothing is
// deducted, and the next draw has nothing to settle.
TEST_F(SettlementTest, TestGameRefusesABetItCannotCover) {
    std::vector<std::string> boxes;
    auto sub = betting().messageBox.connect([&](const std::string& t) { boxes.push_back(t); });
    setBalance("500");
    board().setBoxText(5, "600");
    betting().submitBet();
    EXPECT_EQ(boxes, (std::vector<std::string>{"已无虚拟币，重启程序重新获取"}));
    EXPECT_TRUE(slips.empty());
    EXPECT_EQ(balance(), "500");
    appendDraw(5);
    betting().settle();
    EXPECT_EQ(cell(col::Won), "");  // nothing was staked, nothing is paid
    EXPECT_EQ(balance(), "500");
}

TEST_F(SettlementTest, StopRulesSwitchAutomaticBettingOff) {
    struct Case {
        std::vector<std::string> config;
        const char* won;
        const char* message;
        int colour;
    };
    // The balance is 101000 after a win and 99000 after a loss. The first two cases meet their
    // numbers: 101000 is reached and 100000 is undercut. The third is switched off by its flag,
    // and the fourth's number lies far above the balance.
    const Case cases[] = {
        {{"yxbdd=1", "yxbddn=101000"}, "2000", "达到盈利目标,自动投注停止", colour::kGrey},
        {{"yxbsy=1", "yxbsyn=100000"}, "0", "达到亏损目标,自动投注停止", colour::kRed},
        {{"yxbdd=0", "yxbddn=1"}, "2000", nullptr, 0},
        {{"yxbdd=1", "yxbddn=999999"}, "2000", nullptr, 0},
    };
    engine->setGameId("pc28");
    std::vector<EngineEvent> events;  // what the desktop is told
    auto sub = engine->events.connect([&](const EngineEvent& e) { events.push_back(e); });
    for (const Case& c : cases) {
        events.clear();
        config(c.config);
        engine->roundCycle().setAutoBetCaption("30");
        setBalance(c.won == std::string("0") ? "99000" : "101000");
        appendDraw(5);
        settleNewest(c.won);
        if (c.message) {
            EXPECT_TRUE(logged(c.message, c.colour)) << c.message;
            EXPECT_EQ(engine->roundCycle().autoBetCaption(), "暂停");
            ASSERT_EQ(events.size(), 1u) << c.message;
            EXPECT_EQ(events[0].kind, EngineEventKind::AutoBetStopped);
            // The stop event repeats the log line with the round's profit in brackets.
            EXPECT_EQ(events[0].text, std::string(c.message) + " (盈利 " +
                                          engine->roundParameters().value(param::Profit) + ")");
        } else {
            EXPECT_EQ(engine->roundCycle().autoBetCaption(), "30");
            EXPECT_TRUE(events.empty());
        }
    }
}

}  // namespace
}  // namespace brennix::test
