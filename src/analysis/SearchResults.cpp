/*
 * Keeps the search result rows as text cells, scores them against each new draw, and sorts and
 * filters them. It also reports how the rows' predictions for the coming draw are split over the
 * classes. Streak cells are decimal text: scoreNewDraw reads them with readWhole, grows one streak
 * and writes "0" into the other, and the remove filters compare them with "0". kCells turns a
 * column index into a member pointer, so sorting and cell text use the same column order as the
 * headers.
 */
#include "analysis/SearchResults.h"

#include "analysis/DrawList.h"
#include "analysis/SearchCategory.h"
#include "core/Text.h"

#include <algorithm>
#include <utility>

namespace brennix::analysis {
namespace {

// The order must match the Column enum and the header texts.
std::string ResultRow::*const kCells[] = {&ResultRow::formula, &ResultRow::winStreak,
                                          &ResultRow::longestWin, &ResultRow::lossStreak,
                                          &ResultRow::longestLoss};

// The labels of the report, in the order the classes are listed.
std::vector<std::pair<std::string, int>> reportLabels(int category) {
    // The two-class categories have fixed labels and their own order; odd/even lists even first.
    switch (validCategory(category)) {
        case BigSmall:
            return {{"大：", 1}, {"小：", 0}};
        case OddEven:
            return {{"双：", 0}, {"单：", 1}};
        case MiddleEdge:
            return {{"中：", 1}, {"边：", 0}};
        default:
            break;
    }
    std::vector<std::pair<std::string, int>> labels;
    const int count = classCount(category);
    for (int c = 0; c < count; ++c) {
        const std::string digit = std::to_string(c);
        // For example, Remainder4 class 1 gives "4余1：" and Tail class 7 gives "7尾：".
        labels.emplace_back(
            category == Tail ? digit + "尾：" : std::to_string(count) + "余" + digit + "：", c);
    }
    return labels;
}

}  // namespace

ResultRow resultRow(std::string formula, const StreakStats& stats) {
    return {std::move(formula), std::to_string(stats.winStreak), std::to_string(stats.longestWin),
            std::to_string(stats.lossStreak), std::to_string(stats.longestLoss)};
}

void SearchResultList::appendFormula(std::string_view formula) {
    // The streak cells start empty, and an empty cell is not "0", so removeWon and removeLost both
    // drop such rows.
    m_rows.push_back(ResultRow{std::string(formula), {}, {}, {}, {}});
}

void SearchResultList::removeRow(int index) {
    // An index out of range is ignored.
    if (index >= 0 && index < rowCount()) m_rows.erase(m_rows.begin() + index);
}

void SearchResultList::removeWon() {
    std::erase_if(m_rows, [](const ResultRow& row) { return row.winStreak != "0"; });
}

void SearchResultList::removeLost() {
    std::erase_if(m_rows, [](const ResultRow& row) { return row.lossStreak != "0"; });
}

void SearchResultList::sortByColumn(int column) {
    if (column < 0 || column >= ColumnCount) return;
    const int n = rowCount();
    // Pass i compares row n-i with every row above it and swaps when the lower row's value is
    // larger, so row n-i ends up with the smallest value. Equal values stay in place. For example,
    // [1,3,2] becomes [2,3,1] after the first pass and [3,2,1] after the second.
    for (int i = 1; i <= n - 1; ++i) {
        for (int j = 1; j <= n - i; ++j) {
            ResultRow& lower = m_rows[n - i];
            ResultRow& upper = m_rows[n - i - j];
            if (readNumber(lower.*kCells[column]) > readNumber(upper.*kCells[column]))
                std::swap(lower, upper);
        }
    }
}

void SearchResultList::scoreNewDraw(const DrawList& draws, int category) {
    const auto sum = draws.sum(1);
    // Without a sum for row 1 nothing is scored.
    if (!sum) return;
    const int actual = classOf(category, *sum);
    for (ResultRow& row : m_rows) {
        const bool win =
            classOf(category, draws.formulaValue(1, parseFormula(row.formula))) == actual;
        std::string& streak = win ? row.winStreak : row.lossStreak;
        std::string& longest = win ? row.longestWin : row.longestLoss;
        // For example, a win with streak "2" becomes "3", the loss streak is reset to "0", and the
        // longest win rises to "3" if it was lower.
        const long long grown = readWhole(streak) + 1;
        streak = std::to_string(grown);
        (win ? row.lossStreak : row.winStreak) = "0";
        if (grown > readWhole(longest)) longest = streak;
    }
}

std::string SearchResultList::headerText(int column) const {
    static const char* headers[] = {"算法", "连胜", "最大", "连败", "最大"};
    return column >= 0 && column < ColumnCount ? headers[column] : "";
}

int SearchResultList::columnWidth(int column) const { return column == FormulaColumn ? 80 : 40; }

std::string SearchResultList::cellText(int row, int column) const {
    // The row index is not range-checked here.
    return column >= 0 && column < ColumnCount ? m_rows[row].*kCells[column] : std::string();
}

std::string ratioReport(const SearchResultList& results, const DrawList& draws, int category) {
    std::vector<int> counts(classCount(category), 0);
    for (const ResultRow& row : results.rows())
        ++counts[classOf(category, draws.formulaValue(0, parseFormula(row.formula)))];
    const double total = results.rowCount();
    std::string report;
    for (const auto& [label, cls] : reportLabels(category)) {
        if (!report.empty()) report += "\r\n";
        // For example, 3 of 4 rows in class 1 give 75 for that label.
        const double share = total > 0 ? counts[cls] / total * 100 : 0;
        report += label + formatNumber(share) + "%";
    }
    return report;
}

}  // namespace brennix::analysis
