/*
 * Keeps the search window's rows as a coming-draw row followed by completed draws, newest first,
 * copied from a DrawHistory. A formula "x+y+z" becomes offsets. predictRow adds the first digits
 * of the rows at those offsets from a target row, classifies the total and compares it with the
 * class of that row's own sum. showFormula scores a run of rows at once. followNewest turns the
 * coming row into the drawn one and puts a new coming row on top.
 */
#include "analysis/DrawList.h"

#include "analysis/SearchCategory.h"
#include "core/DrawHistory.h"
#include "core/Text.h"

#include <algorithm>

namespace brennix::analysis {

// Resizing to three gives missing offsets an empty item and drops any items after the third.
Offsets parseFormula(std::string_view text) {
    auto items = splitText(text, "+");
    items.resize(3);
    return {readWhole(items[0]), readWhole(items[1]), readWhole(items[2])};
}

std::string formulaText(long long x, long long y, long long z) {
    return std::to_string(x) + "+" + std::to_string(y) + "+" + std::to_string(z);
}

DrawList::DrawList() { m_rows.push_back(comingRow(1)); }

DrawList::Row DrawList::comingRow(long long issue) {
    Row row;
    row.issue = issue;
    row.issueText = std::to_string(issue);
    row.resultText = "竞猜中";
    row.sumText = "?";
    row.mark = RowMark::Pending;
    return row;
}

// Digits "385" become "3+8+5", and the row's digit is the first character, 3.
DrawList::Row DrawList::drawRow(const DrawHistory& history, int historyRow) {
    Row row;
    row.issue = history.issue(historyRow);
    row.issueText = history.issueText(historyRow);
    const std::string digits = history.digits(historyRow);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0) row.resultText += "+";
        row.resultText += digits[i];
    }
    row.digit = readInt(firstChars(row.resultText, 1));
    row.sum = history.sum(historyRow);
    row.sumText = history.sumText(historyRow);
    return row;
}

// Pending history rows are skipped. The coming issue is one past the first completed row's issue,
// or issue 1 when there are none.
DrawList DrawList::fromHistory(const DrawHistory& history) {
    DrawList list;
    list.m_rows.clear();
    long long newest = 0;
    std::vector<Row> draws;
    for (int r = 0; r < history.rowCount(); ++r) {
        if (history.isPending(r)) continue;  // a bet waiting for the coming draw
        if (draws.empty()) newest = history.issue(r);
        draws.push_back(drawRow(history, r));
    }
    list.m_rows.push_back(comingRow(newest + 1));
    list.m_rows.insert(list.m_rows.end(), draws.begin(), draws.end());
    return list;
}

int DrawList::firstDigit(long long row) const { return hasRow(row) ? m_rows[row].digit : 0; }

std::optional<int> DrawList::sum(long long row) const {
    if (!hasRow(row) || m_rows[row].sum < 0) return std::nullopt;
    return m_rows[row].sum;
}

long long DrawList::formulaValue(long long target, const Offsets& offsets) const {
    auto digitAt = [&](long long offset) {
        // Rows before the top or past the end count 0. With target 0 and "3+1+9", the value is the
        // first digits of rows 3, 1 and 9 added.
        if (offset < -target || offset >= rowCount() - target) return 0;  // missing row
        return firstDigit(target + offset);
    };
    return digitAt(offsets.x) + digitAt(offsets.y) + digitAt(offsets.z);
}

void DrawList::predictRow(int row, int category) {
    Row& r = m_rows[row];
    const int predicted = classOf(category, formulaValue(row, parseFormula(r.formula)));
    r.predicted = classText(category, predicted);
    // The coming row has sum -1, so it gets a prediction but keeps its Pending mark.
    if (r.sum >= 0) r.mark = predicted == classOf(category, r.sum) ? RowMark::Hit : RowMark::Miss;
}

void DrawList::showFormula(std::string_view formula, long long scoredRows, int category) {
    // Scores rows scoredRows - 1 down to 0, clipped to the list. A zero or negative scoredRows
    // touches nothing.
    const long long top = std::min<long long>(scoredRows - 1, rowCount() - 1);
    for (long long t = top; t >= 0; --t) {
        m_rows[t].formula = std::string(formula);
        predictRow(static_cast<int>(t), category);
    }
}

bool DrawList::followNewest(const DrawHistory& history, int category) {
    if (history.rowCount() == 0 || history.isPending(0)) return false;
    // Row 0 holds the coming issue, so a newest draw at or past it is new, while an older one is
    // already listed.
    if (history.issue(0) < m_rows[0].issue) return false;
    Row draw = drawRow(history, 0);
    draw.formula = m_rows[0].formula;
    m_rows[0] = std::move(draw);
    if (!m_rows[0].formula.empty()) predictRow(0, category);
    m_rows.insert(m_rows.begin(), comingRow(history.issue(0) + 1));
    m_rows[0].formula = m_rows[1].formula;
    // Every row has moved down by one, so the same offsets now reach different draws and the
    // coming row is scored again.
    if (!m_rows[0].formula.empty()) predictRow(0, category);
    return true;
}

std::string DrawList::headerText(int column) const {
    static const char* headers[] = {"期号", "结果", "号码", "算法", "结果"};
    return column >= 0 && column < ColumnCount ? headers[column] : "";
}

int DrawList::columnWidth(int column) const {
    static const int widths[] = {80, 60, 40, 60, 40};
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

std::string DrawList::cellText(int row, int column) const {
    const Row& r = m_rows[row];
    switch (column) {
        case IssueColumn:
            return r.issueText;
        case ResultColumn:
            return r.resultText;
        case SumColumn:
            return r.sumText;
        case FormulaColumn:
            return r.formula;
        case PredictedColumn:
            return r.predicted;
        default:
            return {};
    }
}

}  // namespace brennix::analysis
