#pragma once
// The algorithm-search window's own draw list: row 0 is the coming draw ("竞猜中", "?"),
// row r >= 1 is the r-th newest completed draw of the history. It is a snapshot: built
// from the history when the window opens and extended by the live follow-up, so a search
// can run on a copy of it.

#include "core/TextTable.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brennix {
class DrawHistory;
}

namespace brennix::analysis {

enum class RowMark { None, Hit, Miss, Pending };

// The three history offsets of a formula such as "3+1+9".
struct Offsets {
    long long x = 0, y = 0, z = 0;
    long long sum() const { return x + y + z; }
};

// Splits at "+" and reads the first three items as whole numbers (missing items read 0).
Offsets parseFormula(std::string_view text);
std::string formulaText(long long x, long long y, long long z);

class DrawList : public TextTable {
  public:
    enum Column {
        IssueColumn = 0,
        ResultColumn,
        SumColumn,
        FormulaColumn,
        PredictedColumn,
        ColumnCount
    };

    DrawList();  // only the coming draw, issue 1
    static DrawList fromHistory(const DrawHistory& history);

    // The number of completed draws (all rows but the coming one).
    int drawCount() const { return rowCount() - 1; }
    long long issue(int row) const { return m_rows[row].issue; }
    // The first character of "结果" read as a number; 0 for row 0 and for missing rows.
    int firstDigit(long long row) const;
    // The sum of a completed draw; nothing for row 0 and for missing rows.
    std::optional<int> sum(long long row) const;
    RowMark mark(int row) const { return m_rows[row].mark; }

    // The formula value for a target row: the first digits of rows t + x, t + y, t + z.
    long long formulaValue(long long target, const Offsets& offsets) const;

    // Writes the formula and its predicted class into rows M - 1 .. 0 and marks each
    // completed row hit or miss.
    void showFormula(std::string_view formula, long long scoredRows, int category);

    // Takes in the history's newest draw when its issue is not lower than row 0's: row 0
    // becomes that draw (marked hit or miss when it shows a formula) and a new coming row
    // goes on top, carrying row 1's formula. False when there was nothing new.
    bool followNewest(const DrawHistory& history, int category);

    // TextTable
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    int columnCount() const override { return ColumnCount; }
    std::string headerText(int column) const override;
    int columnWidth(int column) const override;
    std::string cellText(int row, int column) const override;

  private:
    struct Row {
        long long issue = 0;
        std::string issueText;
        std::string resultText;  // digits joined by "+", or "竞猜中"
        std::string sumText;     // the sum, or "?"
        int digit = 0;           // first character of resultText read as a number
        int sum = -1;            // -1 for the coming draw
        std::string formula;
        std::string predicted;
        RowMark mark = RowMark::None;
    };
    static Row comingRow(long long issue);
    static Row drawRow(const DrawHistory& history, int historyRow);
    bool hasRow(long long row) const { return row >= 0 && row < rowCount(); }
    void predictRow(int row, int category);

    std::vector<Row> m_rows;  // row 0 first
};

}  // namespace brennix::analysis
