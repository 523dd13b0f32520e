#pragma once
// Prints core tables the way `brennix-cli tables` shows them: a "# name" header line, then
// one line per row, top row first, cells separated by TAB.

#include "core/TextTable.h"

#include <ostream>
#include <string>

namespace brennix::cli {

void printTable(std::ostream& out, const std::string& name, const TextTable& table);

}  // namespace brennix::cli
