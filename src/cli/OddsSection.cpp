#include "cli/OddsSection.h"

namespace brennix::cli {

void printOddsSection(std::ostream& out, const OddsGrid& grid) {
    out << "# odds\n";
    for (int r = 0; r < grid.rowCount(); ++r) out << grid.rowLine(r) << '\n';
}

}  // namespace brennix::cli
