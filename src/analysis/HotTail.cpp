#include "analysis/HotTail.h"

#include "core/DrawHistory.h"

namespace brennix::analysis {

std::optional<TailCounts> hotTailCounts(const DrawHistory& history) {
    TailCounts counts{};
    int seen = 0;
    for (int row = 0; row < history.rowCount() && seen < kHotTailDraws; ++row) {
        if (history.isPending(row)) continue;
        ++counts[history.sum(row) % 10];
        ++seen;
    }
    if (seen < kHotTailDraws) return std::nullopt;
    return counts;
}

ChartPicture hotTailPicture(const TailCounts& counts) {
    ChartPicture picture;
    for (int t = 0; t < 10; ++t) {
        const int x = 50 * (t + 1);
        const int top = 280 - 15 * counts[t];
        picture.texts.push_back({x + 7, 285, std::to_string(t) + "尾"});
        const int colour = counts[t] < 10 ? kBlue : kPurple;
        if (counts[t] > 0) {
            for (int column = x + 1; column <= x + 30; ++column)
                picture.bars.push_back({column, 280, column, top, colour});
        }
        picture.texts.push_back({x + 7, 265 - 15 * counts[t], std::to_string(counts[t]) + "次"});
    }
    for (int i = 0; i <= 18; ++i) {
        const int y = 280 - 15 * i;
        picture.grid.push_back({0, y, kChartWidth, y, kLightGrey});
    }
    return picture;
}

}  // namespace brennix::analysis
