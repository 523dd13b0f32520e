#include "analysis/HotTail.h"

#include "core/DrawHistory.h"

#include <algorithm>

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

namespace {

constexpr int kGridSteps = 18;   // the grid's 15-pixel steps above the base line
constexpr int kLabelRoom = 265;  // from the base line's label offset to the top

// Counts per 15-pixel grid step: 1 up to 18, so the picture is drawn as it always was; above,
// the smallest whole number that keeps the tallest bar's label inside the picture.
int countsPerStep(const TailCounts& counts) {
    const int most = *std::max_element(counts.begin(), counts.end());
    if (most <= kGridSteps) return 1;
    return (15 * most + kLabelRoom - 1) / kLabelRoom;
}

}  // namespace

ChartPicture hotTailPicture(const TailCounts& counts) {
    ChartPicture picture;
    const int perStep = countsPerStep(counts);
    for (int t = 0; t < 10; ++t) {
        const int x = 50 * (t + 1);
        const int height = (15 * counts[t] + perStep / 2) / perStep;
        const int top = 280 - height;
        picture.texts.push_back({x + 7, 285, std::to_string(t) + "尾"});
        const int colour = counts[t] < 10 ? kBlue : kPurple;
        if (counts[t] > 0) {
            for (int column = x + 1; column <= x + 30; ++column)
                picture.bars.push_back({column, 280, column, top, colour});
        }
        picture.texts.push_back({x + 7, 265 - height, std::to_string(counts[t]) + "次"});
    }
    for (int i = 0; i <= 18; ++i) {
        const int y = 280 - 15 * i;
        picture.grid.push_back({0, y, kChartWidth, y, kLightGrey});
    }
    return picture;
}

}  // namespace brennix::analysis
