#pragma once
// The expected value of a bet: what it pays on average minus what it stakes. The payout
// odds are close to fair, so most bets lose a little on average; this says how much.

#include "betting/BetSources.h"
#include "core/GameRules.h"

#include <array>
#include <optional>

namespace brennix {

// How the game pays a stake on result n.
struct PayoutRule {
    // The test game pays whole coins: floor(stake × payout odds) per result.
    bool wholeCoins = false;
    // The live odds of the bet's round (PC蛋蛋's odds grid); a result without live odds
    // (0 or less) is paid at the payout odds.
    std::optional<std::array<double, 28>> liveOdds;
};

// The chance of result n in the variant: its standard proportion over the proportions of
// all the variant's results (1000 for "28", 216 for "16", 100 for "10").
double resultChance(GameVariant variant, int result);

// The odds a stake on result n is paid at without live odds: the payout table for "28";
// for "16" and "10" the fair odds of the variant cut to two decimals as that table is.
double standardPayoutOdds(GameVariant variant, int result);

// The sum over the variant's results of chance(n) × payout(stake on n), minus the coins
// staked on those results.
double expectedValue(const std::array<long long, 28>& stakes, GameVariant variant,
                     const PayoutRule& rule);
inline double expectedValue(const BetSlip& slip, const PayoutRule& rule) {
    return expectedValue(slip.stakes, static_cast<GameVariant>(slip.variant), rule);
}

}  // namespace brennix
