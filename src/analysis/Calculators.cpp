/*
 * Builds the text rows of the two planning calculators. doublingTable lists each round's stake,
 * running total and multiple. profitTable lists one compounding day per row and records why it
 * stopped. DoublingList and ProfitList show those rows as four fixed TextTable columns, and
 * profitEndNote gives the line for a ProfitTable's end.
 */
#include "analysis/Calculators.h"

#include "core/Text.h"

#include <cmath>

namespace brennix::analysis {
namespace {

// Whole numbers of any size as plain decimal text where they fit, else the 15-digit form.
std::string wholeText(double value) { return formatNumber15(std::trunc(value)); }

std::string dayText(std::size_t day) { return std::to_string(day) + "(天/局)"; }

}  // namespace

// Zero or negative rounds give no rows, and more than kDoublingRowLimit are cut to that many.
// Example: stake 10 and multiplier 2 give stakes 10, 20, 40, 80, totals 10, 30, 70, 150 and
// multiples 1, 2, 4, 8.
std::vector<DoublingRow> doublingTable(double initialStake, double multiplier, long long rounds) {
    std::vector<DoublingRow> rows;
    const long long count = std::min(rounds, kDoublingRowLimit);
    double used = 0;
    for (long long r = 1; r <= count; ++r) {
        // The first round stakes the initial amount as typed, at multiple 1.
        const double previous = r == 1 ? 1 : readNumber(rows.back().multiple);
        const double stake =
            r == 1 ? initialStake : std::floor(initialStake * multiplier * previous);
        // Truncating keeps the total whole, so a fractional first stake drops its fraction from
        // the total.
        used = std::trunc(used + stake);
        rows.push_back(
            {std::to_string(r), r == 1 ? formatNumber15(stake) : wholeText(stake), wholeText(used),
             r == 1 ? formatNumber15(1) : firstChars(formatNumber15(multiplier * previous), 6)});
    }
    return rows;
}

// Example: balance 1000, 10 percent and target 1300 give targets 1100, 1210 and 1331 on days 1 to
// 3, with 100, 110 and 121 needed. Day 3 reaches the target, and each later day starts from the
// previous target.
ProfitTable profitTable(std::string_view balanceText, double percent, double target) {
    ProfitTable table;
    const double balance = readNumber(balanceText);
    double goal = balance + balance * percent / 100;
    table.rows.push_back({dayText(1), std::string(balanceText), formatNumber15(goal), {}});
    for (;;) {
        ProfitRow& newest = table.rows.back();
        newest.needed = formatNumber15(readNumber(newest.target) - readNumber(newest.balance));
        // Checked before the day limit, so a target met on the last allowed day still ends as
        // Reached.
        if (goal >= target) return table;
        if (table.rows.size() >= static_cast<std::size_t>(kProfitDayLimit)) {
            table.end = ProfitEnd::DayLimit;
            return table;
        }
        const double next = std::floor(goal + goal * percent / 100);
        // Growth stops when the percent is not above 0 or flooring cancels it: goal 5 at 10
        // percent gives floor(5.5) = 5.
        if (!(next > goal) || !std::isfinite(next)) {  // the target no longer grows
            table.end = ProfitEnd::NoGrowth;
            return table;
        }
        table.rows.push_back(
            {dayText(table.rows.size() + 1), newest.target, formatNumber15(next), {}});
        goal = next;
    }
}

std::string DoublingList::headerText(int column) const {
    static const char* headers[] = {"局数", "需投注数量", "用掉总数量", "当前倍数"};
    return column >= 0 && column < 4 ? headers[column] : "";
}

int DoublingList::columnWidth(int column) const {
    static const int widths[] = {38, 80, 80, 60};
    return column >= 0 && column < 4 ? widths[column] : 0;
}

// The row is not range-checked, so callers pass a row below rowCount().
std::string DoublingList::cellText(int row, int column) const {
    const DoublingRow& r = rows[row];
    const std::string* cells[] = {&r.round, &r.stake, &r.used, &r.multiple};
    return column >= 0 && column < 4 ? *cells[column] : std::string();
}

std::string ProfitList::headerText(int column) const {
    static const char* headers[] = {"盈利天数", "账户数量", "目标数量", "需盈利数量"};
    return column >= 0 && column < 4 ? headers[column] : "";
}

int ProfitList::columnWidth(int column) const {
    static const int widths[] = {80, 68, 68, 80};
    return column >= 0 && column < 4 ? widths[column] : 0;
}

std::string ProfitList::cellText(int row, int column) const {
    const ProfitRow& r = rows[row];
    const std::string* cells[] = {&r.days, &r.balance, &r.target, &r.needed};
    return column >= 0 && column < 4 ? *cells[column] : std::string();
}

std::string profitEndNote(ProfitEnd end) {
    switch (end) {
        case ProfitEnd::NoGrowth:
            return "账户数量不再增长，无法达到目标数量，计算已停止";
        case ProfitEnd::DayLimit:
            return "超过10000天仍未达到目标数量，计算已停止";
        default:
            return {};
    }
}

}  // namespace brennix::analysis
