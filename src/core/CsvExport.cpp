/*
 * Turns a TextTable into CSV text: a header line, then each row, with every line ending in CR LF.
 * csvField quotes only fields that hold a comma, a quote or a line break.
 */
#include "core/CsvExport.h"

namespace brennix {

std::string csvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        // A quote is doubled, so a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string tableCsv(const TextTable& table) {
    std::string out;
    auto line = [&](auto cell) {
        for (int column = 0; column < table.columnCount(); ++column) {
            if (column > 0) out += ',';
            out += csvField(cell(column));
        }
        out += "\r\n";
    };
    line([&](int column) { return table.headerText(column); });
    for (int row = 0; row < table.rowCount(); ++row)
        line([&](int column) { return table.cellText(row, column); });
    return out;
}

}  // namespace brennix
