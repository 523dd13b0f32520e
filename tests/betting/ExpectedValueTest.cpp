// The expected value of a slip, against values worked out by hand from the standard
// proportions and the payout odds.

#include "BettingFixture.h"
#include "betting/ExpectedValue.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace brennix::test {
namespace {

std::array<long long, 28> stakesOf(std::initializer_list<std::pair<int, long long>> items) {
    std::array<long long, 28> stakes{};
    for (auto [n, stake] : items) stakes[static_cast<std::size_t>(n)] = stake;
    return stakes;
}

struct EvCase {
    const char* name;
    std::array<long long, 28> stakes;
    GameVariant variant;
    bool wholeCoins;
    double expected;  // by hand
};

TEST(ExpectedValue, EqualsTheHandComputation) {
    std::array<long long, 28> hundredEach{};
    hundredEach.fill(100);
    const EvCase cases[] = {
        // 0.075 × floor(1000 × 13.33) − 1000
        {"single number, test game", stakesOf({{13, 1000}}), GameVariant::V28, true, -0.25},
        // Σ P(n) × floor(100 × odds(n)) − 2800: 0.001 × 100000 + 0.003 × 33333 + ...
        {"full board, test game", hundredEach, GameVariant::V28, true, -0.44},
        // The box holding 0 adds nothing: 0.075 × 13330 + 0.001 × 10000 − 1010
        {"board with a zero stake", stakesOf({{13, 1000}, {14, 0}, {0, 10}}), GameVariant::V28,
         true, -0.25},
        {"empty board", stakesOf({}), GameVariant::V28, true, 0},
        // A site pays stake × odds unrounded: 0.015 × 500 × 66.66 − 500
        {"single number, site", stakesOf({{4, 500}}), GameVariant::V28, false, -0.05},
        // "16": 3..18 of 216; 8 pays 216/21 = 10.2857.. cut to 10.28, 3 pays 216:
        // 21/216 × 1028 + 1/216 × 216000 − 1100
        {"16 game", stakesOf({{8, 100}, {3, 1000}}), GameVariant::V16, false, -1.0 / 18},
        // A stake outside 3..18 is never sent, so it neither pays nor costs.
        {"16 game, box outside its results", stakesOf({{8, 100}, {20, 500}}), GameVariant::V16,
         false, -1.0 / 18},
        // "10": 1..10, each a tenth, paid 10 for 1: fair.
        {"10 game", stakesOf({{1, 300}, {7, 200}}), GameVariant::V10, false, 0},
    };
    for (const EvCase& c : cases) {
        PayoutRule rule;
        rule.wholeCoins = c.wholeCoins;
        EXPECT_NEAR(expectedValue(c.stakes, c.variant, rule), c.expected, 1e-9) << c.name;
    }
}

TEST(ExpectedValue, LiveOddsPayTheRoundWhereTheyAreKnown) {
    PayoutRule rule;
    rule.liveOdds = std::array<double, 28>{};
    (*rule.liveOdds)[13] = 14.1;  // 13 has live odds, 0 has none and keeps the payout odds
    // 0.075 × 1000 × 14.1 + 0.001 × 10 × 1000 − 1010
    EXPECT_NEAR(expectedValue(stakesOf({{13, 1000}, {0, 10}}), GameVariant::V28, rule), 57.5, 1e-9);
}

TEST(ExpectedValue, ChancesOfEachVariantAddUpToOne) {
    for (GameVariant variant : {GameVariant::V28, GameVariant::V16, GameVariant::V10}) {
        double total = 0;
        for (int n = 0; n < 28; ++n) total += resultChance(variant, n);
        EXPECT_NEAR(total, 1.0, 1e-12) << static_cast<int>(variant);
    }
    EXPECT_EQ(standardPayoutOdds(GameVariant::V16, 13), 10.28);
    EXPECT_EQ(standardPayoutOdds(GameVariant::V16, 6), 21.6);
    EXPECT_EQ(standardPayoutOdds(GameVariant::V16, 19), 0);
    EXPECT_EQ(standardPayoutOdds(GameVariant::V28, 2), 166.66);
}

// The slip the test game sends carries its expected value, the log shows it with the bet.
class SlipEvTest : public BettingFixture {};

TEST_F(SlipEvTest, TheSentSlipCarriesItsValueIntoTheLog) {
    loadDraws(5);
    setBalance("100000");
    board().setBoxText(13, "1000");
    betting().submitBet();
    ASSERT_EQ(slips.size(), 1u);
    EXPECT_NEAR(slips[0].ev, -0.25, 1e-9);
    EXPECT_TRUE(logged("第1005期投注 1000，期望盈亏 -0.25", colour::kGrey));
}

}  // namespace
}  // namespace brennix::test
