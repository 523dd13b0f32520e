#pragma once
// Tables as CSV text: one header line, one line per row, fields quoted only when they hold
// a comma, a quote or a line break. Files meant for a spreadsheet start with the UTF-8 BOM
// so the Chinese headers show.

#include "core/TextTable.h"

#include <string>
#include <string_view>

namespace brennix {

inline constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";

std::string csvField(std::string_view text);
// Every column and row of the table, as its cells read.
std::string tableCsv(const TextTable& table);

}  // namespace brennix
