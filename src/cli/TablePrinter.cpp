#include "cli/TablePrinter.h"

namespace brennix::cli {

void printTable(std::ostream& out, const std::string& name, const TextTable& table) {
    out << "# " << name << "\n";
    const int columns = table.columnCount();
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int column = 0; column < columns; ++column) {
            if (column) out << '\t';
            out << table.cellText(row, column);
        }
        out << '\n';
    }
}

}  // namespace brennix::cli
