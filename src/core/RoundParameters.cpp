/*
 * Holds the eight round-parameter texts behind the TextTable interface. setValue writes a row only
 * when its text differs, and then emits valueChanged with the row; number and setNumber go through
 * the shared reading rule and the 13-digit number form.
 */
#include "core/RoundParameters.h"

#include "core/Text.h"

namespace brennix {
namespace {

constexpr const char* kNames[param::RowCount] = {"当前脚本", "当前倍数", "开奖时间", "盈利数量",
                                                 "翻倍次数", "连盈次数", "连负次数", "定义倍数"};

}  // namespace

// Rows start in param::Row order: an empty script, multiplier "1" and every other count "0".
RoundParameters::RoundParameters() : m_values{"", "1", "0", "0", "0", "0", "0", "0"} {}

void RoundParameters::setValue(param::Row row, std::string text) {
    std::string& cell = m_values.at(row);
    if (sameText(cell, text)) return;
    cell = std::move(text);
    valueChanged.emit(row);
}

double RoundParameters::number(param::Row row) const { return readNumber(value(row)); }

void RoundParameters::setNumber(param::Row row, double value) {
    setValue(row, formatNumber(value));
}

std::string RoundParameters::headerText(int column) const {
    return column == 0 ? "参数名" : column == 1 ? "参数值" : "";
}

std::string RoundParameters::cellText(int row, int column) const {
    if (row < 0 || row >= param::RowCount) return {};
    if (column == 0) return kNames[row];
    if (column == 1) return m_values[static_cast<std::size_t>(row)];
    return {};
}

}  // namespace brennix
