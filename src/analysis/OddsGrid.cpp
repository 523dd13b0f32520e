/*
 * Holds the odds read for each issue, newest on top, with each cell coloured against
 * referenceOdds. applyReading rewrites the top row or pushes a new one and blackens the drawn sum
 * in the row below. It emits rowChanged or rowInserted so views redraw. The top row also answers
 * the OddsSource queries.
 */
#include "analysis/OddsGrid.h"

#include "core/DrawHistory.h"
#include "core/GameRules.h"
#include "core/Text.h"

#include <algorithm>

namespace brennix {
namespace {

// Odds must exceed the reference by more than this to count as above, so a value equal to it stays
// not above.
constexpr double kAboveMargin = 0.0000001;

bool validSum(int sum) { return sum >= 0 && sum <= 27; }

}  // namespace

void OddsGrid::applyReading(const OddsReading& odds, const DrawHistory& history) {
    const bool hasDraw = history.rowCount() > 0;
    const std::string next = std::to_string((hasDraw ? history.issue(0) : 0) + 1);
    const bool drawPending = !hasDraw || history.digits(0).empty();
    // A first reading always inserts, since there is no top row yet.
    if (!m_rows.empty() && (m_rows.front().issue == next || drawPending)) {
        writeTop(odds);
        rowChanged.emit(0);
        return;
    }
    m_rows.insert(m_rows.begin(), OddsRow{next, {}});
    writeTop(odds);
    rowInserted.emit();
    // Row 1 is the previous top row, and its cell for the drawn sum turns black over its red or
    // blue mark. A lone first row has nothing below it.
    if (m_rows.size() > 1 && hasDraw && validSum(history.sum(0))) {
        m_rows[1].cells[static_cast<std::size_t>(history.sum(0))].mark = oddsmark::kDrawn;
        rowChanged.emit(1);
    }
}

void OddsGrid::writeTop(const OddsReading& odds) {
    // Rewriting all 28 texts re-marks the whole row, replacing any earlier mark on row 0.
    for (std::size_t k = 0; k < 28; ++k) m_rows.front().cells[k].text = odds[k];
    markRow(0);
}

void OddsGrid::markRow(int r) {
    if (r < 0 || r >= rowCount()) return;
    auto& cells = m_rows[static_cast<std::size_t>(r)].cells;
    for (int k = 0; k < 28; ++k) {
        OddsCell& cell = cells[static_cast<std::size_t>(k)];
        cell.mark = readNumber(cell.text) > referenceOdds(k) + kAboveMargin ? oddsmark::kAbove
                                                                            : oddsmark::kNotAbove;
        cell.textColour = oddsmark::kText;
    }
}

std::string OddsGrid::rowLine(int r) const {
    if (r < 0 || r >= rowCount()) return {};
    const OddsRow& data = m_rows[static_cast<std::size_t>(r)];
    std::string line = data.issue;
    for (const OddsCell& cell : data.cells) {
        // Example: issue "100" with a first cell "12.5" above the reference starts "100\t12.5/r",
        // and an unmarked cell ends in a bare "/".
        const char* letter = cell.mark == oddsmark::kAbove      ? "r"
                             : cell.mark == oddsmark::kNotAbove ? "b"
                             : cell.mark == oddsmark::kDrawn    ? "k"
                                                                : "";
        line += '\t' + cell.text + '/' + letter;
    }
    return line;
}

std::string OddsGrid::headerText(int column) const {
    if (column == 0) return "期号";
    if (column < 1 || column > 28) return {};
    const int k = column - 1;
    return std::string(1, static_cast<char>('0' + k / 10)) + static_cast<char>('0' + k % 10);
}

int OddsGrid::columnWidth(int column) const {
    if (column == 0) return 70;
    if (column < 1 || column > 28) return 0;
    const int edge = std::min(column - 1, 28 - column);  // distance from result 0 or 27
    // Columns 1 and 28 get 50 and columns 2 and 27 get 45. The next three on each side get 42 and
    // the middle gets 36, so column 5 (edge 4) gets 42.
    return edge == 0 ? 50 : edge == 1 ? 45 : edge <= 4 ? 42 : 36;
}

std::string OddsGrid::cellText(int r, int column) const {
    if (r < 0 || r >= rowCount() || column < 0 || column > 28) return {};
    const OddsRow& data = m_rows[static_cast<std::size_t>(r)];
    return column == 0 ? data.issue : data.cells[static_cast<std::size_t>(column - 1)].text;
}

double OddsGrid::currentOdds(int sum) const {
    if (m_rows.empty() || !validSum(sum)) return 0;
    return readNumber(m_rows.front().cells[static_cast<std::size_t>(sum)].text);
}

OddsMark OddsGrid::mark(int sum) const {
    if (m_rows.empty() || !validSum(sum)) return OddsMark::None;
    // A black drawn mark and no mark both report None.
    switch (m_rows.front().cells[static_cast<std::size_t>(sum)].mark) {
        case oddsmark::kAbove:
            return OddsMark::Above;
        case oddsmark::kNotAbove:
            return OddsMark::NotAbove;
        default:
            return OddsMark::None;
    }
}

}  // namespace brennix
