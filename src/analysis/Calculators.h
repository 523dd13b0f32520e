#pragma once
// The two planning calculators: a stake multiplied after every lost draw, and the days of
// compound percentage profit needed to reach a target balance.

#include "core/TextTable.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brennix::analysis {

struct DoublingRow {
    std::string round;     // "局数"
    std::string stake;     // "需投注数量"
    std::string used;      // "用掉总数量"
    std::string multiple;  // "当前倍数", carried as its first six characters
};

// Rounds beyond this many are not listed (a typing slip must not freeze the window).
inline constexpr long long kDoublingRowLimit = 100000;
// "次数" above this shows the warning "不可能翻这么多次吧！".
inline constexpr long long kDoublingWarnAbove = 999;

std::vector<DoublingRow> doublingTable(double initialStake, double multiplier, long long rounds);

// The doubling calculator's result list: "局数", "需投注数量", "用掉总数量", "当前倍数".
class DoublingList : public TextTable {
  public:
    std::vector<DoublingRow> rows;
    int rowCount() const override { return static_cast<int>(rows.size()); }
    int columnCount() const override { return 4; }
    std::string headerText(int column) const override;
    int columnWidth(int column) const override;
    std::string cellText(int row, int column) const override;
};

struct ProfitRow {
    std::string days;     // "盈利天数"
    std::string balance;  // "账户数量"
    std::string target;   // "目标数量"
    std::string needed;   // "需盈利数量"
};

// The loop ends at the target, when the target stops growing, or after this many days.
inline constexpr int kProfitDayLimit = 10000;

enum class ProfitEnd { Reached, NoGrowth, DayLimit };

struct ProfitTable {
    std::vector<ProfitRow> rows;
    ProfitEnd end = ProfitEnd::Reached;
};

// `balanceText` is the "基础数量" box as typed; it is shown unchanged in the first row.
ProfitTable profitTable(std::string_view balanceText, double percent, double target);

// The profit calculator's result list: "盈利天数", "账户数量", "目标数量", "需盈利数量".
class ProfitList : public TextTable {
  public:
    std::vector<ProfitRow> rows;
    int rowCount() const override { return static_cast<int>(rows.size()); }
    int columnCount() const override { return 4; }
    std::string headerText(int column) const override;
    int columnWidth(int column) const override;
    std::string cellText(int row, int column) const override;
};

// The line the window shows when the loop ended without reaching the target.
std::string profitEndNote(ProfitEnd end);

}  // namespace brennix::analysis
