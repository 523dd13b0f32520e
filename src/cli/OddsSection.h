#pragma once
// The "# odds" section of `tables` and `play --tables`: one line per grid row, top row
// first: the issue, then the 28 cells as TEXT/MARK, MARK being r (above the reference
// odds), b (not above), k (the drawn result) or empty (not marked).

#include "analysis/OddsGrid.h"

#include <ostream>

namespace brennix::cli {

void printOddsSection(std::ostream& out, const OddsGrid& grid);

}  // namespace brennix::cli
