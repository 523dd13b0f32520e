/*
 * Searches for x+y+z formulas whose streaks over past draws meet the user's conditions.
 * searchFormulas first checks the range refusal, then builds one FormulaScorer. It turns the
 * checked conditions into numeric tests once, and lets walkCandidates feed every candidate to a
 * visitor. The visitor keeps the first passing formula for each offset sum. Formulas kept in a
 * pass go into the outcome after that pass, and then to the progress callback.
 */
#include "analysis/AlgorithmSearch.h"

#include "analysis/DrawList.h"
#include "analysis/SearchCategory.h"
#include "core/Text.h"

#include <algorithm>

namespace brennix::analysis {
namespace {

// A checked condition with its value text already read as a number, so no candidate parses it
// again.
struct PreparedCondition {
    int statistic;
    int comparison;
    double value;
};

// Unchecked conditions are dropped; an empty list makes every candidate pass.
std::vector<PreparedCondition> prepare(const SearchConditions& conditions) {
    std::vector<PreparedCondition> prepared;
    for (int s = 0; s < StatisticCount; ++s) {
        const SearchCondition& c = conditions[s];
        if (c.checked) prepared.push_back({s, c.comparison, readNumber(c.value)});
    }
    return prepared;
}

// Any comparison other than Greater or Less is tested as equality.
bool holds(const std::vector<PreparedCondition>& conditions, const StreakStats& stats) {
    for (const PreparedCondition& c : conditions) {
        const double statistic = statisticOf(stats, c.statistic);
        const bool ok = c.comparison == Greater ? statistic > c.value
                        : c.comparison == Less  ? statistic < c.value
                                                : statistic == c.value;
        if (!ok) return false;
    }
    return true;
}

}  // namespace

const std::vector<std::string>& statisticCaptions() {
    static const std::vector<std::string> captions = {"当前连胜", "当前连败", "最大连败",
                                                      "最大连胜"};
    return captions;
}

const std::vector<std::string>& comparisonCaptions() {
    static const std::vector<std::string> captions = {"大于", "小于", "等于"};
    return captions;
}

// Any index past LongestLosses, valid or not, yields the longest win streak.
int statisticOf(const StreakStats& stats, int statistic) {
    switch (statistic) {
        case CurrentWins:
            return stats.winStreak;
        case CurrentLosses:
            return stats.lossStreak;
        case LongestLosses:
            return stats.longestLoss;
        default:
            return stats.longestWin;
    }
}

bool conditionsHold(const SearchConditions& conditions, const StreakStats& stats) {
    return holds(prepare(conditions), stats);
}

// With 400 downloaded draws and M typed as "300", N may be at most 100; N = 101 is refused.
std::optional<std::string> searchRangeError(const DrawList& draws, long long largestOffset,
                                            std::string_view scoredRowsText) {
    if (largestOffset <= draws.drawCount() - readWhole(scoredRowsText)) return std::nullopt;
    return "搜索期数和分析图期数不匹配，不能大于已经下载的期数-" + std::string(scoredRowsText);
}

// M = 300 gives a last row of 299, clamped to 0 .. rowCount. Digits reach row 299 + N so that
// score's reads at t + x stay in range. A missing sum counts as 0.
FormulaScorer::FormulaScorer(const DrawList& draws, long long scoredRows, int category,
                             int largestOffset)
    : m_lastRow(static_cast<int>(std::clamp<long long>(scoredRows - 1, 0, draws.rowCount()))) {
    m_digits.resize(static_cast<std::size_t>(m_lastRow) + largestOffset + 1);
    for (std::size_t row = 0; row < m_digits.size(); ++row)
        m_digits[row] = static_cast<uint8_t>(draws.firstDigit(static_cast<long long>(row)));
    m_sumClass.resize(static_cast<std::size_t>(m_lastRow) + 1);
    for (int row = 1; row <= m_lastRow; ++row)
        m_sumClass[row] = static_cast<uint8_t>(classOf(category, draws.sum(row).value_or(0)));
    // Three digits sum to at most 27, so 28 classes cover every value score can look up.
    for (int value = 0; value < static_cast<int>(m_valueClass.size()); ++value)
        m_valueClass[value] = static_cast<uint8_t>(classOf(category, value));
}

// A draw is a hit when the class of the three offset digits' sum equals the class of that draw's
// sum. Multiplying by hit or 1 - hit grows one streak and zeroes the other without a branch. The
// final win and loss streaks end at row 1, the newest scored draw.
StreakStats FormulaScorer::score(int x, int y, int z) const {
    const uint8_t* dx = m_digits.data() + x;
    const uint8_t* dy = m_digits.data() + y;
    const uint8_t* dz = m_digits.data() + z;
    int win = 0, longestWin = 0, loss = 0, longestLoss = 0;
    for (int t = m_lastRow; t >= 1; --t) {  // oldest scored draw first
        const int hit = m_valueClass[dx[t] + dy[t] + dz[t]] == m_sumClass[t];
        win = (win + 1) * hit;
        loss = (loss + 1) * (1 - hit);
        longestWin = std::max(longestWin, win);
        longestLoss = std::max(longestLoss, loss);
    }
    return {win, longestWin, loss, longestLoss};
}

std::string FoundFormula::text() const { return formulaText(x, y, z); }

SearchOutcome searchFormulas(const DrawList& draws, const SearchRequest& request,
                             const std::atomic<bool>& stop, const SearchProgress& progress) {
    SearchOutcome outcome;
    const long long n = request.largestOffset;
    // A refused outcome has nothing found and is not marked stopped.
    if (auto refusal = searchRangeError(draws, n, std::to_string(request.scoredRows))) {
        outcome.refused = refusal;
        return outcome;
    }
    // N of zero or less searches nothing and is not refused.
    if (n <= 0) return outcome;
    const int largest = static_cast<int>(n);
    const FormulaScorer scorer(draws, request.scoredRows, request.category, largest);
    const auto conditions = prepare(request.conditions);
    // Indexed by x + y + z, which is at most 3N. A sum is marked only once a formula is kept, so a
    // failing candidate never blocks a later one with the same sum.
    std::vector<char> sumTaken(3 * static_cast<std::size_t>(largest) + 4, 0);

    std::vector<FoundFormula> foundThisPass;
    auto visit = [&](int x, int y, int z) {
        char& taken = sumTaken[static_cast<std::size_t>(x + y + z)];
        if (taken) return;  // the list already holds a formula with this offset sum
        const StreakStats stats = scorer.score(x, y, z);
        if (!holds(conditions, stats)) return;
        taken = 1;
        foundThisPass.push_back({x, y, z, stats});
    };
    // Pass 10 of N = 40 reports 25 percent. A stop inside a pass still ends with this call, so the
    // formulas kept before the stop are appended.
    auto afterPass = [&](int pass) {
        outcome.found.insert(outcome.found.end(), foundThisPass.begin(), foundThisPass.end());
        if (progress) progress(static_cast<int>(pass * 100LL / largest), foundThisPass);
        foundThisPass.clear();
    };
    walkCandidates(largest, stop, visit, afterPass);
    outcome.stopped = stop;
    return outcome;
}

}  // namespace brennix::analysis
