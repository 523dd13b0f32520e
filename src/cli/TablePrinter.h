#pragma once
// Prints core tables the way `brennix-cli tables` shows them: a "# name" header line, then
// one line per row, top row first, cells separated by TAB.

#include "core/TextTable.h"

#include <ostream>
#include <string>
#include <string_view>

namespace brennix::cli {

// The text as one printable cell: every control character (TAB and line breaks among them,
// which would shift columns or start a line of their own) and every byte that is not part
// of valid UTF-8 becomes U+FFFD. The tables themselves keep what they hold.
std::string printableCell(std::string_view text);

void printTable(std::ostream& out, const std::string& name, const TextTable& table);

}  // namespace brennix::cli
