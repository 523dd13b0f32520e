/*
 * Implements the context over the engine's own tables by delegating each query to the history, the
 * mode tables or the odds source. A row outside 0..rowCount-1, a missing table or an unset odds
 * source gives the empty text, nothing, 0 or no mark, so a script can read any row or table
 * without checks.
 */
#include "script/ScriptContext.h"

#include "core/DrawHistory.h"

namespace brennix {

void TablesScriptContext::setTable(ModeTableKind kind, const ModeTable* table) {
    // The kind's integer value picks one of the three slots; setting a kind again replaces its
    // table, and null removes it.
    m_tables[static_cast<int>(kind)] = table;
}

bool TablesScriptContext::exists(int row) const { return row >= 0 && row < m_history.rowCount(); }

int TablesScriptContext::historyRowCount() const { return m_history.rowCount(); }

std::string TablesScriptContext::issueText(int row) const {
    return exists(row) ? m_history.issueText(row) : std::string();
}

std::string TablesScriptContext::digitsText(int row) const {
    return exists(row) ? m_history.digits(row) : std::string();
}

std::string TablesScriptContext::sumText(int row) const {
    return exists(row) ? m_history.sumText(row) : std::string();
}

std::string TablesScriptContext::betResultText(int row) const {
    if (!exists(row)) return {};
    // A row without bet cells reads as the empty text, the same as a row that does not exist.
    const BetCells* cells = m_history.betCells(row);
    return cells ? cells->profit : std::string();
}

std::optional<ResultSet> TablesScriptContext::predictionOf(ModeTableKind kind,
                                                           std::string_view name) const {
    const ModeTable* table = m_tables[static_cast<int>(kind)];
    if (!table) return std::nullopt;
    const int row = table->findRow(name);
    // A negative row means no row of this table has the name.
    if (row < 0) return std::nullopt;
    return table->row(row).prediction.set();
}

double TablesScriptContext::currentOdds(int sum) const {
    return m_odds ? m_odds->currentOdds(sum) : 0;
}

OddsMark TablesScriptContext::oddsMark(int sum) const {
    return m_odds ? m_odds->mark(sum) : OddsMark::None;
}

}  // namespace brennix
