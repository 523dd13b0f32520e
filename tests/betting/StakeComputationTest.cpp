/*
 * Runs computeStakes(), scaleToBase() and the board buttons. It checks box texts, board totals,
 * submitted slips and pause counters. fillStandard puts each sum's standard count in its box, such
 * as 5 → 21, 13 → 75 and 20 → 36; the full board totals 1000. SetUp loads issues 1000 to 1029 and
 * a balance of 50000.
 */
#include "BettingFixture.h"
#include "modes/ModeTable.h"

#include <cmath>
#include <gtest/gtest.h>

namespace brennix::test {
namespace {

class StakeTest : public BettingFixture {
  protected:
    void SetUp() override {
        BettingFixture::SetUp();
        loadDraws(30);
        setBalance("50000");
    }
    // Gives the round cycle the betting moment 30 that a started auto bet shows.
    void autoOn() { engine->roundCycle().setAutoBetCaption("30"); }
    // Board 1, 3, 6 on the results 0, 1, 2 (total 10).
    void smallBoard() { board().fillStandard(",0,1,2,"); }
    // roundSubmitted refills ",13," each round, so the pause tests can count rounds one call at a
    // time.
    std::vector<std::string> firstThree() {
        return {board().boxText(0), board().boxText(1), board().boxText(2)};
    }
    void tickAux(int row, const std::string& c1 = "", const std::string& c2 = "") {
        engine->auxSettings().setTicked(row, true);
        if (!c1.empty()) engine->auxSettings().setConfig(row, 1, c1);
        if (!c2.empty()) engine->auxSettings().setConfig(row, 2, c2);
    }
    // One round of the computation on a board with a stake: true when it was submitted.
    bool roundSubmitted() {
        const std::size_t before = slips.size();
        board().fillStandard(",13,");
        betting().computeStakes();
        return slips.size() > before;
    }
};

// tzsl=1000 scales the board total of 10 to 1000, which is 100 times each box. computeStakes then
// applies multiplier 2, giving 200, 600 and 1200. The test game deducts the 2000 at once.
TEST_F(StakeTest, StakeAmountScalesThenMultiplies) {
    config({"tzsl=1000"});
    autoOn();
    params().setValue(param::Multiplier, "2");
    smallBoard();
    betting().scaleToBase();
    EXPECT_EQ(firstThree(), (std::vector<std::string>{"100", "300", "600"}));
    board().clearBoard();
    smallBoard();
    betting().computeStakes();
    EXPECT_EQ(firstThree(), (std::vector<std::string>{"200", "600", "1200"}));
    ASSERT_EQ(slips.size(), 1u);
    // The slip is for 1030, the issue after the newest loaded draw, 1029.
    EXPECT_EQ(slips[0].issue, "1030");
    EXPECT_EQ(betting().testBetAmounts()[2], 1200);
    EXPECT_EQ(balance(), "48000");  // the test game takes the stake at once
}

// A round ratio of 10 takes 10% of the 50000 balance, 5000, split 1:3:6 across the board.
TEST_F(StakeTest, RatioUsesTheBalanceAndTheRoundsRatio) {
    config({"tzbl=10-20"});
    autoOn();
    engine->roundCycle().setCurrentBetRatio(10);
    smallBoard();
    betting().computeStakes();
    EXPECT_EQ(firstThree(), (std::vector<std::string>{"500", "1500", "3000"}));
}

// Until the round's ratio is set, the board total stays 0 and no slip is sent.
TEST_F(StakeTest, RatioNotYetDrawnStakesNothing) {
    config({"tzbl=10-20"});
    autoOn();
    smallBoard();
    betting().computeStakes();
    EXPECT_EQ(board().boardTotal(), 0);
    EXPECT_TRUE(slips.empty());
}

// bliu=40000 leaves 50000 − 40000 = 10000 to stake. At 30000 the same subtraction gives −10000.
TEST_F(StakeTest, ReserveStakesWhatIsAboveIt) {
    config({"bliu=40000"});
    smallBoard();
    betting().scaleToBase();
    EXPECT_EQ(board().boardTotal(), 10000);
    // A balance below the reserve gives negative stakes, which are not submitted.
    board().clearBoard();
    setBalance("30000");
    smallBoard();
    betting().computeStakes();
    EXPECT_LT(board().boardTotal(), 0);
    EXPECT_TRUE(slips.empty());
}

TEST_F(StakeTest, AllInWhileOffUsesTheLimit) {
    struct Case {
        const char* all;
        double total;
    };
    // "all" is read from config.ini at the moment of use; a missing key is a limit of 0.
    for (const Case& c : {Case{"all=5000", 5000}, Case{"all=0", 50000}, Case{"hot=1", 0},
                          Case{"all=90000", 50000}}) {
        // A limit of 5000 stakes 5000, a limit of 0 stakes the whole 50000 balance, and 90000 is
        // cut to the 50000 held. The hot=1 file has no all key at all.
        config({c.all});
        board().clearBoard();
        smallBoard();
        engine->boardButtons().press("梭哈");
        EXPECT_EQ(board().boardTotal(), c.total) << c.all;
    }
}

// Box 14 is scaled to 75. Each other sum gets its standard count times 50 / 100, floored: 13 gets
// 75 → 37, 9 gets 55 → 27, and 0 gets 1 → 0, which shows as empty.
TEST_F(StakeTest, FillRestGivesTheOthersAShareOfTheirStake) {
    config({"tzsl=1000"});
    autoOn();
    tickAux(aux::FillRest, "50");
    board().fillStandard(",14,");
    betting().computeStakes();
    EXPECT_EQ(board().boxText(14), "75");
    EXPECT_EQ(board().boxText(13), "37");
    EXPECT_EQ(board().boxText(0), "");  // floor(1 x 50 / 100)
    EXPECT_EQ(board().boxText(9), "27");
    // The fill list holds the numbers that were filled, so the chosen 14 is absent.
    EXPECT_EQ(betting().fillList().find(",14,"), std::string::npos);
    // Its parameter name in place of a number reads 0: the filled numbers are emptied.
    tickAux(aux::FillRest, "补号比例");
    board().clearBoard();
    board().fillStandard(",14,");
    betting().computeStakes();
    EXPECT_EQ(board().boardTotal(), 75);
    // The share is box x 配置1 / 100 taken in that order: 90 x 70 / 100 is exactly 63.
    config({"tzsl=2000"});
    tickAux(aux::FillRest, "70");
    board().clearBoard();
    board().fillStandard(",14,");
    betting().computeStakes();
    EXPECT_EQ(board().boxText(8), "63");
}

// A loss streak of 3 meets config 1, and two rounds are skipped, counting the round that matched.
// The third round is submitted, and the counter is back at 0.
TEST_F(StakeTest, LossPauseSkipsTheConfiguredRounds) {
    config({"tzsl=1000"});
    autoOn();
    tickAux(aux::LossPause, "3", "2");
    params().setValue(param::LossStreak, "3");
    EXPECT_FALSE(roundSubmitted());
    params().setValue(param::LossStreak, "0");  // rounds without a bet reset the streak
    EXPECT_FALSE(roundSubmitted());
    EXPECT_TRUE(roundSubmitted());
    EXPECT_EQ(betting().lossPause(), 0);
}

// A round count of 0 keeps the pause on after the streak clears, until the row is unticked.
TEST_F(StakeTest, LossPauseOfZeroRoundsNeverResumes) {
    config({"tzsl=1000"});
    autoOn();
    tickAux(aux::LossPause, "1", "0");
    params().setValue(param::LossStreak, "1");
    EXPECT_FALSE(roundSubmitted());
    params().setValue(param::LossStreak, "0");
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(roundSubmitted()) << i;
    engine->auxSettings().setTicked(aux::LossPause, false);  // unticking resets the counter
    EXPECT_TRUE(roundSubmitted());
    EXPECT_EQ(betting().lossPause(), 0);
}

// While the win streak stays 2, each round matches again and restarts the pause. Once it drops, at
// most the configured 2 rounds are still skipped.
TEST_F(StakeTest, WinPauseKeepsSkippingWhileTheStreakStands) {
    config({"tzsl=1000"});
    autoOn();
    tickAux(aux::WinPause, "2", "2");
    params().setValue(param::WinStreak, "2");
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(roundSubmitted()) << i;
    params().setValue(param::WinStreak, "0");
    // The counter runs out before the rounds are staked again.
    int skipped = 0;
    while (!roundSubmitted()) ++skipped;
    // Bounds the skips left after the streak reset.
    EXPECT_LE(skipped, 2);
}

// Configs left at their parameter names never equal a streak, not even 0, so no pause starts.
TEST_F(StakeTest, PauseNamesNeverMatchAStreak) {
    config({"tzsl=1000"});
    autoOn();
    tickAux(aux::LossPause);
    tickAux(aux::WinPause);
    params().setValue(param::LossStreak, "0");
    EXPECT_TRUE(roundSubmitted());
}

TEST_F(StakeTest, EmptyBoardSubmitsAndLogsNothing) {
    config({"tzsl=1000"});
    autoOn();
    const std::size_t lines = engine->log().lines().size();
    betting().computeStakes();
    EXPECT_TRUE(slips.empty());
    EXPECT_EQ(engine->log().lines().size(), lines);
}

// With "数量投注" ticked the stakes are not scaled, so the tasks' own amounts show.
TEST_F(StakeTest, ScrambleReplacesEachStakeByItsStandardTimesOnePointR) {
    // Scramble "0" replaces each stake with its sum's standard count times 1.0. So 999 on 20
    // becomes 36, and 13 stays 75.
    engine->betMethods().setTicked(method::QuantityFile, true);
    tickAux(aux::Scramble, "0");
    board().fillStandard(",13,");
    board().setBoxText(20, "999");
    betting().computeStakes();
    EXPECT_EQ(board().boxText(13), "75");
    EXPECT_EQ(board().boxText(20), "36");
    // With "9", the factor on the standard count is 1.0 to 1.9 in whole tenths, checked over ten
    // rounds.
    tickAux(aux::Scramble, "9");
    for (int round = 0; round < 10; ++round) {
        board().clearBoard();
        board().fillStandard(",13,");
        betting().computeStakes();
        const double factor = board().amount(13) / 75;
        const double tenths = (factor - 1) * 10;
        EXPECT_GE(factor, 1.0);
        EXPECT_LE(factor, 1.9);
        EXPECT_NEAR(tenths, std::round(tenths), 1e-9) << board().boxText(13);
    }
}

// Only ticked removal rows count. R1 empties 5 (and 6), and R2's 7 keeps its standard 36.
TEST_F(StakeTest, RemovalModesRemoveTheirNumbers) {
    engine->betMethods().setTicked(method::QuantityFile, true);
    ModeTable removal(ModeTableKind::Removal, {"R1", "R2"});
    removal.setPredictionText(0, ",5,6,");
    removal.setPredictionText(1, ",7,");
    removal.setTicked(0, true);
    AutoBetting::Tables tables;
    tables.removal = &removal;
    betting().setTables(tables);
    tickAux(aux::SystemRemoval);
    board().fillStandard(",5,7,8,");
    betting().computeStakes();
    EXPECT_EQ(board().boxText(5), "");
    EXPECT_EQ(board().boxText(7), "36");  // R2 is not ticked
    EXPECT_EQ(board().boxText(8), "45");
    // With the task gate an empty board is first filled with every result.
    tickAux(aux::Tasks);
    board().clearBoard();
    betting().computeStakes();
    // With the task gate, the empty board is filled to 1000, and R1 takes out 5 (21) and 6 (28).
    EXPECT_EQ(board().boardTotal(), 1000 - 21 - 28);
    // A row that misses its task under the exact rule removes nothing.
    removal.setTask(0, 3, 3);
    engine->auxSettings().setConfig(aux::Tasks, 1, "0");
    board().clearBoard();
    board().fillStandard(",5,");
    betting().computeStakes();
    EXPECT_EQ(board().boxText(5), "21");
}

// With the quantity-file method, multiplier 8 is ignored, and the 17 is sent as it stands.
TEST_F(StakeTest, QuantityFileStakesAreNotScaled) {
    config({"tzsl=1000"});
    autoOn();
    engine->betMethods().setTicked(method::QuantityFile, true);
    params().setValue(param::Multiplier, "8");
    board().setBoxText(3, "17");
    betting().computeStakes();
    EXPECT_EQ(board().boxText(3), "17");
    ASSERT_EQ(slips.size(), 1u);
    EXPECT_EQ(slips[0].stakes[3], 17);
}

// Invert fills the sums outside the group with their standard counts and empties those inside it.
// 13 gets 75 and 14 is emptied.
TEST_F(StakeTest, InvertFlipsTheBoardBeforeScaling) {
    engine->betMethods().setTicked(method::QuantityFile, true);
    tickAux(aux::Invert);
    board().fillStandard(groupList("大", GameVariant::V28));
    betting().computeStakes();
    EXPECT_EQ(board().boxText(13), "75");
    EXPECT_EQ(board().boxText(14), "");
}

}  // namespace
}  // namespace brennix::test

namespace brennix::test {
namespace {

// Doubles the reference odds of 13, keeps the others.
class DoubledThirteen : public OddsSource {
  public:
    // Twice the reference odds for 13; every other sum keeps its reference odds.
    double currentOdds(int sum) const override { return referenceOdds(sum) * (sum == 13 ? 2 : 1); }
    // No sum carries a mark.
    OddsMark mark(int) const override { return OddsMark{}; }
};

// With no odds source the board comes out empty. With 13 at double odds, 13's 75 becomes 150 and
// 12 keeps its 73. Pressing 配平 applies the factor once more to the already balanced board, giving
// 300.
TEST_F(StakeTest, OddsBalancingReadsTheEnginesOdds) {
    engine->betMethods().setTicked(method::QuantityFile, true);
    tickAux(aux::BalanceOdds);
    board().fillStandard(",12,13,");
    betting().computeStakes();
    EXPECT_EQ(board().boardTotal(), 0);  // no odds loaded
    DoubledThirteen odds;
    engine->setOddsSource(&odds);
    board().fillStandard(",12,13,");
    betting().computeStakes();
    EXPECT_EQ(board().boxText(13), "150");
    EXPECT_EQ(board().boxText(12), "73");
    engine->boardButtons().press("配平");
    EXPECT_EQ(board().boxText(13), "300");
    // The engine was given the address of the local `odds`, so it is cleared before that object
    // goes out of scope.
    engine->setOddsSource(nullptr);
}

}  // namespace
}  // namespace brennix::test
