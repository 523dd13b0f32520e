#include "analysis/Calculators.h"

#include <cmath>

#include "core/Text.h"

namespace brennix::analysis {
namespace {

// Whole numbers of any size as plain decimal text where they fit, else the 15-digit form.
std::string wholeText(double value) { return formatNumber15(std::trunc(value)); }

std::string dayText(std::size_t day) { return std::to_string(day) + "(天/局)"; }

}  // namespace

std::vector<DoublingRow> doublingTable(double initialStake, double multiplier, long long rounds) {
    std::vector<DoublingRow> rows;
    const long long count = std::min(rounds, kDoublingRowLimit);
    double used = 0;
    for (long long r = 1; r <= count; ++r) {
        // The first round stakes the initial amount as typed, at multiple 1.
        const double previous = r == 1 ? 1 : readNumber(rows.back().multiple);
        const double stake = r == 1 ? initialStake : std::floor(initialStake * multiplier * previous);
        used = std::trunc(used + stake);
        rows.push_back({std::to_string(r), r == 1 ? formatNumber15(stake) : wholeText(stake),
                        wholeText(used),
                        r == 1 ? formatNumber15(1) : firstChars(formatNumber15(multiplier * previous), 6)});
    }
    return rows;
}

ProfitTable profitTable(std::string_view balanceText, double percent, double target) {
    ProfitTable table;
    const double balance = readNumber(balanceText);
    double goal = balance + balance * percent / 100;
    table.rows.push_back({dayText(1), std::string(balanceText), formatNumber15(goal), {}});
    for (;;) {
        ProfitRow& newest = table.rows.back();
        newest.needed = formatNumber15(readNumber(newest.target) - readNumber(newest.balance));
        if (goal >= target) return table;
        if (table.rows.size() >= static_cast<std::size_t>(kProfitDayLimit)) {
            table.end = ProfitEnd::DayLimit;
            return table;
        }
        const double next = std::floor(goal + goal * percent / 100);
        if (!(next > goal) || !std::isfinite(next)) {  // the target no longer grows
            table.end = ProfitEnd::NoGrowth;
            return table;
        }
        table.rows.push_back({dayText(table.rows.size() + 1), newest.target, formatNumber15(next), {}});
        goal = next;
    }
}

std::string profitEndNote(ProfitEnd end) {
    switch (end) {
    case ProfitEnd::NoGrowth: return "账户数量不再增长，无法达到目标数量，计算已停止";
    case ProfitEnd::DayLimit: return "超过10000天仍未达到目标数量，计算已停止";
    default: return {};
    }
}

}  // namespace brennix::analysis
