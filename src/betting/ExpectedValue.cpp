/*
 * Works out per-result chances and payout odds for the three game variants and combines them with
 * a bet's stakes into an expected value. Chances are standard proportions over the variant's
 * total, which proportionTotal keeps in function statics after first use. resultTable likewise
 * builds each variant's 28-slot odds and chance table once. expectedValue reads those tables,
 * computes directly when the variant is none of the three, and lets live odds and whole-coin
 * flooring change the per-result payout.
 */
#include "betting/ExpectedValue.h"

#include <cmath>

namespace brennix {
namespace {

int sumOfProportions(GameVariant variant) {
    const ResultRange range = resultRange(variant);
    int total = 0;
    // Only results inside the variant's range count toward the total.
    for (int n = range.low; n <= range.high; ++n) total += standardProportion(variant, n);
    return total;
}

int proportionTotal(GameVariant variant) {
    static const int v28 = sumOfProportions(GameVariant::V28);
    static const int v16 = sumOfProportions(GameVariant::V16);
    static const int v10 = sumOfProportions(GameVariant::V10);
    // Any value other than V16 or V10 gets the V28 total.
    return variant == GameVariant::V16 ? v16 : variant == GameVariant::V10 ? v10 : v28;
}

bool inVariant(GameVariant variant, int result) {
    const ResultRange range = resultRange(variant);
    return result >= range.low && result <= range.high;
}

}  // namespace

double resultChance(GameVariant variant, int result) {
    // A result outside the range gets 0, which also keeps the table slots of "16" and "10" beyond
    // their range at zero.
    if (!inVariant(variant, result)) return 0;
    return static_cast<double>(standardProportion(variant, result)) / proportionTotal(variant);
}

double standardPayoutOdds(GameVariant variant, int result) {
    if (!inVariant(variant, result)) return 0;
    // "28" takes its odds straight from the payout table; the other variants derive them from the
    // proportions.
    if (variant == GameVariant::V28) return payoutOdds(result);
    const double fair =
        static_cast<double>(proportionTotal(variant)) / standardProportion(variant, result);
    // Cut, not rounded, to two decimals; the small nudge keeps 10.2857.. at 10.28 and
    // 21.6 at 21.6 despite binary fractions.
    return std::floor(fair * 100 + 1e-9) / 100;
}

namespace {

// The payout odds and the chance of every result of a variant, worked out once.
struct ResultTable {
    std::array<double, 28> odds{}, chance{};
};

ResultTable tableOf(GameVariant variant) {
    ResultTable table;
    for (int n = 0; n < 28; ++n) {
        table.odds[static_cast<std::size_t>(n)] = standardPayoutOdds(variant, n);
        table.chance[static_cast<std::size_t>(n)] = resultChance(variant, n);
    }
    return table;
}

// Null for a value that is no variant of the three.
const ResultTable* resultTable(GameVariant variant) {
    static const ResultTable v28 = tableOf(GameVariant::V28);
    static const ResultTable v16 = tableOf(GameVariant::V16);
    static const ResultTable v10 = tableOf(GameVariant::V10);
    // The switch has no default, so a cast value outside the three enumerators falls through to
    // the null return.
    switch (variant) {
        case GameVariant::V28:
            return &v28;
        case GameVariant::V16:
            return &v16;
        case GameVariant::V10:
            return &v10;
    }
    return nullptr;
}

}  // namespace

double expectedValue(const std::array<long long, 28>& stakes, GameVariant variant,
                     const PayoutRule& rule) {
    const ResultRange range = resultRange(variant);
    const ResultTable* table = resultTable(variant);
    double expected = 0;
    double staked = 0;
    for (int n = range.low; n <= range.high; ++n) {
        const double stake = static_cast<double>(stakes[static_cast<std::size_t>(n)]);
        // Only a stake of exactly zero is skipped.
        if (stake == 0) continue;
        const auto i = static_cast<std::size_t>(n);
        double odds = table ? table->odds[i] : standardPayoutOdds(variant, n);
        // Live odds replace the table odds only for results where they are above zero.
        if (rule.liveOdds && (*rule.liveOdds)[static_cast<std::size_t>(n)] > 0)
            odds = (*rule.liveOdds)[static_cast<std::size_t>(n)];
        double payout = stake * odds;
        // Flooring applies per result to the payout actually used, live odds included, before it
        // is weighted by the chance.
        if (rule.wholeCoins) payout = std::floor(payout);
        expected += (table ? table->chance[i] : resultChance(variant, n)) * payout;
        staked += stake;
    }
    // A stake of 100 on one result with chance 0.1 and odds 9.5 gives 0.1 × 950 − 100 = −5.
    return expected - staked;
}

}  // namespace brennix
