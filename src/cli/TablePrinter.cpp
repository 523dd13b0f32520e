/*
 * Writes a core table as plain text: a "# name" line, then one line per row with cells joined by
 * TAB, each cell made printable first so no cell can add a column.
 */
#include "cli/TablePrinter.h"

#include "core/Text.h"

namespace brennix::cli {

std::string printableCell(std::string_view text) {
    std::string cell = printableText(text);
    if (cell.find('\t') == std::string::npos) return cell;
    return replaceAll(cell, "\t", "\xEF\xBF\xBD");  // a TAB would start another column
}

void printTable(std::ostream& out, const std::string& name, const TextTable& table) {
    out << "# " << name << "\n";
    const int columns = table.columnCount();
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            // A TAB precedes every cell but the first, so a row of three cells has two separators
            // and no trailing TAB.
            if (column) out << '\t';
            out << printableCell(table.cellText(row, column));
        }
        out << '\n';
    }
}

}  // namespace brennix::cli
