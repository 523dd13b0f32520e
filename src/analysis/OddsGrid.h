#pragma once
// The odds grid of "赔率统计分析": one row per issue with the 28 odds last read for it,
// newest issue on top. Each cell carries a mark colour (above or not above the reference
// odds, black for the drawn result) and a text colour, as Windows colour values. Rows are
// never removed. Row 0 here is the grid's first data row (row 1 under its header).

#include "core/Signal.h"
#include "core/TextTable.h"
#include "script/ScriptContext.h"

#include <array>
#include <string>
#include <vector>

namespace brennix {

class DrawHistory;

namespace oddsmark {
inline constexpr int kNone = -1;
inline constexpr int kAbove = 255;          // red: above the reference odds
inline constexpr int kNotAbove = 16711680;  // blue
inline constexpr int kDrawn = 0;            // black: the result that was drawn
inline constexpr int kText = 16777215;      // white text
}  // namespace oddsmark

struct OddsCell {
    std::string text;
    int mark = oddsmark::kNone;
    int textColour = oddsmark::kNone;
};

struct OddsRow {
    std::string issue;
    std::array<OddsCell, 28> cells;
};

using OddsReading = std::array<std::string, 28>;  // the odds texts of results 0 .. 27

class OddsGrid final : public TextTable, public OddsSource {
  public:
    const OddsRow& row(int r) const { return m_rows[static_cast<std::size_t>(r)]; }

    // One reading of the open issue (after the newest draw of `history`): the top row is
    // overwritten while it is that issue's, or while the newest draw has no digits yet;
    // otherwise a new row goes on top and the drawn result's cell below it turns black.
    void applyReading(const OddsReading& odds, const DrawHistory& history);
    // markOddsRow: red or blue by the reference odds, white text.
    void markRow(int r);

    // The row as `brennix-cli` prints it: the issue, then "TEXT/MARK" per result, MARK
    // "r" (above), "b" (not above), "k" (drawn) or empty, separated by TAB.
    std::string rowLine(int r) const;

    // TextTable: column 0 "期号", column k + 1 the odds of result k.
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    int columnCount() const override { return 29; }
    std::string headerText(int column) const override;
    int columnWidth(int column) const override;
    std::string cellText(int r, int column) const override;

    // OddsSource: the top row, read by the scripts and the board's odds balancing.
    double currentOdds(int sum) const override;
    OddsMark mark(int sum) const override;

    Signal<> rowInserted;    // a row went on top (row 0)
    Signal<int> rowChanged;  // the cells of a row changed

  private:
    void writeTop(const OddsReading& odds);

    std::vector<OddsRow> m_rows;  // newest first
};

}  // namespace brennix
