#pragma once
// The round parameters: eight fixed rows of name and value, the shared state of betting
// since the program started. Values are decimal texts; rules address them by row.

#include "core/Signal.h"
#include "core/TextTable.h"

#include <array>
#include <string>

namespace brennix {

namespace param {
enum Row : int {
    CurrentScript = 0,  // "当前脚本"
    Multiplier,         // "当前倍数"
    Countdown,          // "开奖时间"
    Profit,             // "盈利数量"
    RaiseCount,         // "翻倍次数"
    WinStreak,          // "连盈次数"
    LossStreak,         // "连负次数"
    CustomMultipliers,  // "定义倍数"
    RowCount
};
}  // namespace param

class RoundParameters : public TextTable {
  public:
    RoundParameters();

    const std::string& value(param::Row row) const { return m_values.at(row); }
    void setValue(param::Row row, std::string text);
    double number(param::Row row) const;
    void setNumber(param::Row row, double value);  // in the number form
    void add(param::Row row, double amount) { setNumber(row, number(row) + amount); }

    // Double-clicking "当前倍数" sets it back to "1".
    void resetMultiplier() { setValue(param::Multiplier, "1"); }

    // TextTable: columns "参数名", "参数值".
    int rowCount() const override { return param::RowCount; }
    int columnCount() const override { return 2; }
    std::string headerText(int column) const override;
    int columnWidth(int column) const override { return column == 0 ? 70 : 90; }
    std::string cellText(int row, int column) const override;

    Signal<int> valueChanged;  // row

  private:
    std::array<std::string, param::RowCount> m_values;
};

}  // namespace brennix
