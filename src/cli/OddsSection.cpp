/*
 * Writes the odds grid under a "# odds" heading, one printable line per row, top row first.
 */
#include "cli/OddsSection.h"

#include "core/Text.h"

namespace brennix::cli {

void printOddsSection(std::ostream& out, const OddsGrid& grid) {
    out << "# odds\n";
    for (int r = 0; r < grid.rowCount(); ++r) out << printableText(grid.rowLine(r)) << '\n';
}

}  // namespace brennix::cli
