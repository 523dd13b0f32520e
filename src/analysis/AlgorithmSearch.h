#pragma once
// The algorithm search: enumerates the formulas x+y+z with offsets up to N, scores each
// over the draws M - 1 .. 1 of a draw-list snapshot (oldest first) and keeps those whose
// streaks meet the checked conditions, at most one formula per offset sum. It runs on a
// worker that the host starts; the host's stop flag ends it between passes.

#include "analysis/SearchResults.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brennix::analysis {

class DrawList;

// The four conditions, in the order the window lists them.
enum Statistic : int { CurrentWins = 0, CurrentLosses, LongestLosses, LongestWins, StatisticCount };
enum Comparison : int { Greater = 0, Less, Equal, ComparisonCount };

const std::vector<std::string>& statisticCaptions();   // "当前连胜" ...
const std::vector<std::string>& comparisonCaptions();  // "大于", "小于", "等于"

struct SearchCondition {
    bool checked = false;
    int comparison = Greater;
    std::string value;  // read as a number when compared
};
using SearchConditions = std::array<SearchCondition, StatisticCount>;

int statisticOf(const StreakStats& stats, int statistic);
// Every checked condition holds (no checked condition: true).
bool conditionsHold(const SearchConditions& conditions, const StreakStats& stats);

struct SearchRequest {
    long long largestOffset = 0;  // N, "搜索期数"
    long long scoredRows = 0;     // M, "计算期数": M - 1 draws are scored
    int category = 0;
    SearchConditions conditions;
};

// The refusal when N is greater than the downloaded draws minus M; M is quoted as typed.
std::optional<std::string> searchRangeError(const DrawList& draws, long long largestOffset,
                                            std::string_view scoredRowsText);

// Scores formulas over one snapshot: the first digits, the class of every possible value
// and the class of every scored sum are computed once, so a formula costs three array
// reads per draw.
class FormulaScorer {
  public:
    FormulaScorer(const DrawList& draws, long long scoredRows, int category, int largestOffset);
    // Offsets in 0 .. largestOffset.
    StreakStats score(int x, int y, int z) const;

  private:
    std::vector<uint8_t> m_digits;    // first digit of rows 0 .. M - 1 + largestOffset
    std::vector<uint8_t> m_sumClass;  // class of the sum of rows 0 .. M - 1
    std::array<uint8_t, 28> m_valueClass{};
    int m_lastRow = 0;  // M - 1
};

// The candidate walk: three counters x, y, z start at N + 1; each outer pass decrements x,
// each middle pass decrements y and each inner pass decrements z, a counter reaching 0
// becoming N - 1. The middle and inner counters carry on across the passes of the loops
// around them. Every loop checks the stop flag before each pass. `visit(x, y, z)` sees each
// candidate, `afterPass(pass)` runs after each outer pass.
template <typename Visit, typename AfterPass>
void walkCandidates(int largestOffset, const std::atomic<bool>& stop, Visit&& visit,
                    AfterPass&& afterPass) {
    const int n = largestOffset;
    int x = n + 1, y = n + 1, z = n + 1;
    for (int pass = 1; pass <= n && !stop; ++pass) {
        --x;
        for (int j = 0; j < n && !stop; ++j) {
            if (--y == 0) y = n - 1;
            for (int k = 0; k < n && !stop; ++k) {
                if (--z == 0) z = n - 1;
                visit(x, y, z);
            }
        }
        afterPass(pass);
    }
}

struct FoundFormula {
    int x = 0, y = 0, z = 0;
    StreakStats stats;
    std::string text() const;
    ResultRow row() const { return resultRow(text(), stats); }
};

// Called after each outer pass with the percentage done and the formulas kept in that pass.
using SearchProgress = std::function<void(int percent, const std::vector<FoundFormula>& found)>;

struct SearchOutcome {
    std::vector<FoundFormula> found;
    bool stopped = false;
    std::optional<std::string> refused;  // the range refusal; nothing was searched
};

SearchOutcome searchFormulas(const DrawList& draws, const SearchRequest& request,
                             const std::atomic<bool>& stop, const SearchProgress& progress = {});

}  // namespace brennix::analysis
