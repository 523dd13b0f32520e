/*
 * Tests the formula search: the order and stop flag of walkCandidates, the streak statistics
 * FormulaScorer takes over M-1 draws, and searchFormulas with its duplicate rule, conditions,
 * range check, progress and stop. Draw lists are built newest first through the test helpers; most
 * use zeroDigitDraws, so every formula value is 0 and only the sums decide wins.
 */
#include "analysis/AlgorithmSearch.h"
#include "analysis/DrawList.h"
#include "analysis/SearchCategory.h"
#include "support/Histories.h"

#include <atomic>
#include <gtest/gtest.h>
#include <tuple>

namespace brennix::analysis {
namespace {

using test::Draw;

// Loads newest-first draws into a DrawHistory and makes the DrawList the search reads.
DrawList drawListOf(const std::vector<Draw>& newestFirst) {
    DrawHistory history;
    test::loadNewestFirst(history, newestFirst);
    return DrawList::fromHistory(history);
}

// The formula texts in the order they were found, such as "3+3+1".
std::vector<std::string> formulasOf(const SearchOutcome& outcome) {
    std::vector<std::string> texts;
    for (const auto& found : outcome.found) texts.push_back(found.text());
    return texts;
}

TEST(CandidateWalk, MiddleAndInnerCountersCarryOnAcrossPasses) {
    std::vector<std::tuple<int, int, int>> seen;
    std::vector<int> passes;
    std::atomic<bool> stop{false};
    walkCandidates(
        3, stop, [&](int x, int y, int z) { seen.emplace_back(x, y, z); },
        [&](int pass) { passes.push_back(pass); });
    // Each of the three passes visits nine triples. The second pass starts its middle counter at 2
    // and the third at 1, so this list pins the exact carried-over order.
    const std::vector<std::tuple<int, int, int>> expected = {
        {3, 3, 3}, {3, 3, 2}, {3, 3, 1}, {3, 2, 2}, {3, 2, 1}, {3, 2, 2}, {3, 1, 1},
        {3, 1, 2}, {3, 1, 1}, {2, 2, 2}, {2, 2, 1}, {2, 2, 2}, {2, 1, 1}, {2, 1, 2},
        {2, 1, 1}, {2, 2, 2}, {2, 2, 1}, {2, 2, 2}, {1, 1, 1}, {1, 1, 2}, {1, 1, 1},
        {1, 2, 2}, {1, 2, 1}, {1, 2, 2}, {1, 1, 1}, {1, 1, 2}, {1, 1, 1}};
    EXPECT_EQ(seen, expected);
    // The pass callback fires once per pass, numbered from 1.
    EXPECT_EQ(passes, (std::vector<int>{1, 2, 3}));
}

TEST(CandidateWalk, StopFlagEndsEveryLoopBeforeItsNextPass) {
    std::atomic<bool> stop{false};
    int visits = 0, passes = 0;
    walkCandidates(
        4, stop,
        [&](int, int, int) {
            // Set on the second visit: no third visit and only one pass report show that the flag
            // ends the inner loop at once.
            if (++visits == 2) stop = true;
        },
        [&](int) { ++passes; });
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(passes, 1);
}

// All digits 0: every formula has value 0 (small, even, edge), so a draw wins for the
// BigSmall category exactly when its sum is at most 13. Oldest first the draws below are
// W W W L W W L L (sums 0 win, 20 lose).
const std::vector<int> kStreakSums = {20, 20, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 0};

TEST(FormulaScoring, ScoresMMinusOneDrawsOldestFirst) {
    const DrawList draws = drawListOf(test::zeroDigitDraws(kStreakSums));
    struct Case {
        long long m;
        StreakStats expected;
    };
    // StreakStats reads as current wins, longest wins, current losses, longest losses. For M = 9,
    // W W W L W W L L gives a longest win of 3 and ends on two losses; M = 1 scores no row.
    for (const Case& c : {Case{6, {0, 2, 2, 2}},     // rows 5..1: L W W L L
                          Case{9, {0, 3, 2, 2}},     // rows 8..1: W W W L W W L L
                          Case{3, {0, 0, 2, 2}},     // rows 2..1: L L
                          Case{1, {0, 0, 0, 0}}}) {  // nothing scored
        const StreakStats stats = FormulaScorer(draws, c.m, BigSmall, 3).score(1, 2, 3);
        EXPECT_EQ(std::tie(stats.winStreak, stats.longestWin, stats.lossStreak, stats.longestLoss),
                  std::tie(c.expected.winStreak, c.expected.longestWin, c.expected.lossStreak,
                           c.expected.longestLoss))
            << "M = " << c.m;
    }
}

TEST(FormulaScoring, ValueThirteenPredictsSmall) {
    // Formula 1+2+3 reads the first digits 4, 4 and 5 of rows 2..4: value 13.
    for (auto [sum, wins] : {std::pair{13, true}, std::pair{14, false}}) {
        // Row 1 is the scored draw; M = 2 scores only it. A sum of 13 wins as small and 14 loses,
        // so 13 is the last small value.
        const DrawList draws = drawListOf({{"900", sum}, {"400", 4}, {"400", 4}, {"500", 5}});
        ASSERT_EQ(draws.formulaValue(1, {1, 2, 3}), 13);
        const StreakStats stats = FormulaScorer(draws, 2, BigSmall, 3).score(1, 2, 3);
        EXPECT_EQ(stats.winStreak, wins ? 1 : 0) << "sum " << sum;
        EXPECT_EQ(stats.lossStreak, wins ? 0 : 1) << "sum " << sum;
    }
}

TEST(FormulaScoring, FormulaWinningEveryDrawHasEqualCurrentAndLongestWins) {
    // Ten draws of sum 3 with M = 6 score rows 5 to 1, each a win, so both win counts are 5 and no
    // loss occurs.
    const DrawList draws = drawListOf(test::zeroDigitDraws(std::vector<int>(10, 3)));
    const StreakStats stats = FormulaScorer(draws, 6, MiddleEdge, 2).score(2, 1, 2);
    EXPECT_EQ(stats.winStreak, 5);
    EXPECT_EQ(stats.longestWin, 5);
    EXPECT_EQ(stats.longestLoss, 0);
}

TEST(AlgorithmSearch, KeepsFirstCandidateAndDropsLaterOnesWithTheSameOffsetSum) {
    const DrawList draws = drawListOf(test::zeroDigitDraws(std::vector<int>(8, 0)));
    SearchRequest request{3, 3, BigSmall, {}};
    std::atomic<bool> stop{false};
    const SearchOutcome outcome = searchFormulas(draws, request, stop);
    // Offset sums in walk order are 9, 8, 7, 7, 6, 7, 5, 6, 5 and so on; only the first candidate
    // of each sum stays, so 3+2+2 and 2+2+2 are dropped.
    EXPECT_EQ(formulasOf(outcome), (std::vector<std::string>{"3+3+3", "3+3+2", "3+3+1", "3+2+1",
                                                             "3+1+1", "2+1+1", "1+1+1"}));
    EXPECT_FALSE(outcome.stopped);
    // Eight sum-0 draws with M = 3 score rows 2 and 1, both wins.
    EXPECT_EQ(outcome.found.front().stats.winStreak, 2);
}

TEST(AlgorithmSearch, ConditionsFilterBeforeTheDuplicateRule) {
    // OddEven, one scored draw (row 1, sum 1, odd). Row 2 has first digit 1, row 3 digit 0,
    // so a formula wins when an odd number of its offsets is 1.
    const DrawList draws = drawListOf({{"000", 1}, {"100", 1}, {"000", 0}, {"000", 0}});
    SearchRequest request{2, 2, OddEven, {}};
    std::atomic<bool> stop{false};
    // With the single scored row, 2+2+1 and 1+1+1 have an odd count of offset 1 and win; 2+2+2 and
    // 2+1+1 lose.
    EXPECT_EQ(formulasOf(searchFormulas(draws, request, stop)),
              (std::vector<std::string>{"2+2+2", "2+2+1", "2+1+1", "1+1+1"}));

    request.conditions[CurrentWins] = {true, Equal, "1"};
    const SearchOutcome winners = searchFormulas(draws, request, stop);
    EXPECT_EQ(formulasOf(winners), (std::vector<std::string>{"2+2+1", "1+1+1"}));
    for (const auto& found : winners.found) EXPECT_EQ(found.stats.winStreak, 1);

    // The first field switches a condition; CurrentWins is off here although its operator and
    // value remain.
    request.conditions[CurrentWins] = {false, Equal, "1"};
    request.conditions[LongestLosses] = {true, Greater, "0"};
    EXPECT_EQ(formulasOf(searchFormulas(draws, request, stop)),
              (std::vector<std::string>{"2+2+2", "2+1+1"}));
}

TEST(AlgorithmSearch, ConditionOperatorsCompareTheNamedStatistic) {
    // Current wins 2, longest wins 3, current losses 0, longest losses 1.
    const StreakStats stats{2, 3, 0, 1};
    struct Case {
        int statistic, comparison;
        const char* value;
        bool holds;
    };
    for (const Case& c :
         {Case{CurrentWins, Greater, "1", true}, Case{CurrentWins, Equal, "2", true},
          Case{CurrentLosses, Less, "0", false}, Case{LongestLosses, Equal, "1", true},
          Case{LongestWins, Greater, "3", false}, Case{LongestWins, Less, "abc", false},
          Case{CurrentLosses, Equal, "", true}}) {
        SearchConditions conditions;
        conditions[c.statistic] = {true, c.comparison, c.value};
        EXPECT_EQ(conditionsHold(conditions, stats), c.holds)
            << statisticCaptions()[c.statistic] << comparisonCaptions()[c.comparison] << c.value;
    }
    // With no condition switched on, any statistics pass.
    EXPECT_TRUE(conditionsHold(SearchConditions{}, stats));
    SearchConditions both;
    both[CurrentWins] = {true, Greater, "1"};
    both[LongestWins] = {true, Less, "3"};
    // Every switched-on condition must hold; 3 < 3 fails, so both together fail.
    EXPECT_FALSE(conditionsHold(both, stats));
}

TEST(AlgorithmSearch, RefusesOffsetsBeyondTheDownloadedDrawsMinusM) {
    const DrawList draws = drawListOf(test::zeroDigitDraws(std::vector<int>(10, 0)));
    // With ten draws, 5 passes and 6 is refused, since 10 - 5 = 5; the message names that 5.
    EXPECT_FALSE(searchRangeError(draws, 5, "5"));
    EXPECT_EQ(searchRangeError(draws, 6, "5"),
              "搜索期数和分析图期数不匹配，不能大于已经下载的期数-5");
    std::atomic<bool> stop{false};
    // A refused search sets its flag and finds nothing.
    const SearchOutcome refused = searchFormulas(draws, SearchRequest{6, 5, BigSmall, {}}, stop);
    EXPECT_TRUE(refused.refused);
    EXPECT_TRUE(refused.found.empty());
}

TEST(AlgorithmSearch, ReportsProgressPerOuterPassAndStopsWhenAsked) {
    const DrawList draws = drawListOf(test::zeroDigitDraws(std::vector<int>(10, 0)));
    std::atomic<bool> stop{false};
    std::vector<int> percents;
    std::size_t reported = 0;
    const SearchOutcome all =
        searchFormulas(draws, SearchRequest{3, 4, BigSmall, {}}, stop,
                       [&](int percent, const std::vector<FoundFormula>& found) {
                           percents.push_back(percent);
                           reported += found.size();
                       });
    // Three passes give 33, 66 and 100. The counts reported add up to the final list, so each
    // report holds only the formulas new in that pass.
    EXPECT_EQ(percents, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(reported, all.found.size());

    const SearchOutcome stopped =
        searchFormulas(draws, SearchRequest{3, 4, BigSmall, {}}, stop,
                       [&](int, const std::vector<FoundFormula>&) { stop = true; });
    EXPECT_TRUE(stopped.stopped);
    EXPECT_EQ(formulasOf(stopped),
              (std::vector<std::string>{"3+3+3", "3+3+2", "3+3+1", "3+2+1", "3+1+1"}));
}

}  // namespace
}  // namespace brennix::analysis
