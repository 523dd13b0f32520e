#pragma once
// The hot-tail chart: how often each last digit of the sum occurred in the 100 newest
// draws, and the exact picture drawn for it on a 600 x 300 surface.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace brennix {
class DrawHistory;
}

namespace brennix::analysis {

inline constexpr int kHotTailDraws = 100;
using TailCounts = std::array<int, 10>;

// Counts over the 100 newest completed draws; nothing when the history holds fewer
// (the window then says "数据量不足100期").
std::optional<TailCounts> hotTailCounts(const DrawHistory& history);

struct ChartLine {
    int x1, y1, x2, y2;
    int colour;  // Windows colour value (blue * 65536 + green * 256 + red)
};

struct ChartText {
    int x, y;  // top left of the text
    std::string text;
};

struct ChartPicture {
    // Drawing order: the bars and the texts tail by tail, then the grid over them.
    std::vector<ChartLine> bars;
    std::vector<ChartText> texts;
    std::vector<ChartLine> grid;
};

inline constexpr int kChartWidth = 600;
inline constexpr int kChartHeight = 300;
inline constexpr int kBlue = 16711680;
inline constexpr int kPurple = 8388736;
inline constexpr int kLightGrey = 12632256;

// Each count is 15 pixels high. When a count above 18 would leave the picture, each grid step
// stands for several counts instead, so the tallest bar and its label fit.
ChartPicture hotTailPicture(const TailCounts& counts);

}  // namespace brennix::analysis
