/*
 * Implements the 28-row advanced check table. Each row keeps an assigned script name, the
 * selection that script last produced, a tick, and the Score counters it inherits. checkAdvanced
 * drives scoring and recomputation, and every mutator emits cellsChanged so a view can repaint.
 */
#include "modes/AdvancedCheck.h"

#include "core/DrawHistory.h"
#include "core/Text.h"

namespace brennix {
namespace {

constexpr ColumnInfo kColumns[advcol::AdvancedColumnCount] = {
    {"号码", 46}, {"对号脚本", 92}, {"脚本号码", 180}, {"胜局", 60}, {"成功率", 66},
    {"连胜", 60}, {"最高", 60},     {"连败", 60},      {"最高", 60}, {"统计局数", 66}};

// Rows are indexed by result value 0..27, so a draw sum doubles as a row index.
bool validRow(int row) { return row >= 0 && row < AdvancedCheck::kRows; }

}  // namespace

// Five characters keep two decimals for two-digit rates: 17 wins in 30 rounds gives 56.666…, shown
// as "56.66%".
std::string advancedRateText(int wins, int rounds) { return hitRateText(wins, rounds, 5); }

// Only the name is stored here; its selection appears at the next checkAdvanced.
void AdvancedCheck::setScriptName(int row, std::string name) {
    if (!validRow(row)) return;
    m_rows[static_cast<std::size_t>(row)].script = std::move(name);
    cellsChanged.emit();
}

std::string AdvancedCheck::numbers(int row) const {
    return validRow(row) ? numberListOf(at(row).numbers) : std::string();
}

bool AdvancedCheck::ticked(int row) const { return validRow(row) && at(row).ticked; }

void AdvancedCheck::setTicked(int row, bool ticked) {
    if (!validRow(row)) return;
    m_rows[static_cast<std::size_t>(row)].ticked = ticked;
    cellsChanged.emit();
}

void AdvancedCheck::headerClicked(int column) {
    // Only the number column reacts, and it only ticks rows; unticking is left to setTicked.
    if (column != advcol::Number) return;
    for (Row& row : m_rows) row.ticked = true;
    cellsChanged.emit();
}

void AdvancedCheck::checkAdvanced(const DrawHistory& history, const RunScript& run) {
    // Scoring: the row of the previous result, when it is ticked and has a selection.
    if (history.rowCount() >= 2 && !history.isPending(0) && !history.isPending(1)) {
        // Row 1 is the previous draw and row 0 the newest: if they summed to 13 and 20, row 13 is
        // scored as a win when its selection held 20.
        const int previous = history.sum(1);
        const int newest = history.sum(0);
        if (validRow(previous) && validRow(newest)) {
            Row& row = m_rows[static_cast<std::size_t>(previous)];
            if (row.ticked && row.numbers.any())
                row.record(row.numbers.test(static_cast<std::size_t>(newest)));
        }
    }
    // Recomputing only after scoring is required, because scoring must use the selection made
    // after the previous draw, not one based on the newest result. Rows without a script get an
    // empty set.
    for (Row& row : m_rows) row.numbers = row.script.empty() ? ResultSet() : run(row.script);
    cellsChanged.emit();
}

std::string AdvancedCheck::headerText(int column) const { return columnHeader(kColumns, column); }

int AdvancedCheck::columnWidth(int column) const { return columnWidthOf(kColumns, column); }

std::string AdvancedCheck::cellText(int row, int column) const {
    if (!validRow(row)) return {};
    const Row& r = at(row);
    switch (column) {
        case advcol::Number:
            // Row labels have two digits: row 5 shows "05".
            return (row < 10 ? "0" : "") + std::to_string(row);
        case advcol::Script:
            return r.script;
        case advcol::Numbers:
            return numberListOf(r.numbers);
        case advcol::Wins:
            return r.wins.text();
        case advcol::Rate:
            return advancedRateText(r.wins.value(), r.rounds.value());
        case advcol::WinStreak:
            return r.winStreak.text();
        case advcol::MaxWinStreak:
            return r.maxWinStreak.text();
        case advcol::LossStreak:
            return r.lossStreak.text();
        case advcol::MaxLossStreak:
            return r.maxLossStreak.text();
        case advcol::Rounds:
            return r.rounds.text();
        default:
            return {};
    }
}

std::optional<std::string> scriptNameOfPickedFile(const std::filesystem::path& scriptFolder,
                                                  const std::filesystem::path& picked) {
    std::error_code ec;
    // std::filesystem::equivalent reports an error when either path does not exist, which also
    // yields nothing.
    if (!picked.has_filename() ||
        !std::filesystem::equivalent(picked.parent_path(), scriptFolder, ec) || ec)
        return std::nullopt;
    const std::u8string fileName = picked.filename().u8string();
    // Every occurrence is removed, so "a.ini.ini" becomes "a".
    return replaceAll(std::string(fileName.begin(), fileName.end()), ".ini", "");
}

}  // namespace brennix
