#pragma once
// Prints core tables the way `brennix-cli tables` shows them: a "# name" header line, then
// one line per row, top row first, cells separated by TAB.

#include "core/TextTable.h"

#include <ostream>
#include <string>
#include <string_view>

namespace brennix::cli {

// The text as one printable cell: printableText, and a TAB (which would shift the columns)
// becomes U+FFFD too. The tables themselves keep what they hold.
std::string printableCell(std::string_view text);

void printTable(std::ostream& out, const std::string& name, const TextTable& table);

}  // namespace brennix::cli
