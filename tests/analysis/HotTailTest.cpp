#include "AnalysisTestHistory.h"
#include "analysis/HotTail.h"

#include <gtest/gtest.h>
#include <numeric>

namespace brennix::analysis {
namespace {

std::vector<test::Draw> drawsWithSums(int count, int (*sumOf)(int)) {
    std::vector<test::Draw> draws;
    for (int i = 0; i < count; ++i) draws.push_back({"000", sumOf(i)});
    return draws;
}

TEST(HotTailCounts, NeedsOneHundredDraws) {
    DrawHistory short99, exact100;
    test::loadNewestFirst(short99, drawsWithSums(99, [](int i) { return i % 28; }));
    test::loadNewestFirst(exact100, drawsWithSums(100, [](int i) { return i % 28; }));
    EXPECT_FALSE(hotTailCounts(short99));
    const auto counts = hotTailCounts(exact100);
    ASSERT_TRUE(counts);
    EXPECT_EQ(std::accumulate(counts->begin(), counts->end(), 0), 100);
}

TEST(HotTailCounts, CountsTheLastDigitOfTheHundredNewestSums) {
    DrawHistory history;
    // Newest 100: 12 sums ending in 3, 88 ending in 5; older draws do not count.
    auto draws = drawsWithSums(100, [](int i) { return i < 12 ? 23 : 15; });
    for (int i = 0; i < 30; ++i) draws.push_back({"000", 7});
    test::loadNewestFirst(history, draws);
    const auto counts = hotTailCounts(history);
    ASSERT_TRUE(counts);
    EXPECT_EQ((*counts)[3], 12);
    EXPECT_EQ((*counts)[5], 88);
    EXPECT_EQ((*counts)[7], 0);
}

TEST(HotTailPicture, BarsLabelsAndGridFollowTheCounts) {
    TailCounts counts{};
    counts[0] = 9;
    counts[1] = 10;
    counts[2] = 0;
    counts[9] = 81;
    const ChartPicture picture = hotTailPicture(counts);

    auto barLines = [&](int x) {
        std::vector<ChartLine> lines;
        for (const auto& l : picture.bars)
            if (l.x1 > x && l.x1 <= x + 30) lines.push_back(l);
        return lines;
    };
    const auto tail0 = barLines(50);
    ASSERT_EQ(tail0.size(), 30u);
    EXPECT_EQ(tail0.front().x1, 51);
    EXPECT_EQ(tail0.back().x1, 80);
    EXPECT_EQ(tail0.front().y1, 280);
    EXPECT_EQ(tail0.front().y2, 280 - 15 * 9);
    EXPECT_EQ(tail0.front().colour, kBlue);
    EXPECT_EQ(barLines(100).front().colour, kPurple);
    EXPECT_TRUE(barLines(150).empty());  // never occurred: no bar

    auto textAt = [&](const std::string& text) {
        for (const auto& t : picture.texts)
            if (t.text == text) return std::pair{t.x, t.y};
        return std::pair{-1, -1};
    };
    EXPECT_EQ(textAt("0尾"), (std::pair{57, 285}));
    EXPECT_EQ(textAt("9次"), (std::pair{57, 265 - 135}));
    EXPECT_EQ(textAt("0次"), (std::pair{157, 265}));
    EXPECT_EQ(textAt("81次"), (std::pair{507, 265 - 15 * 81}));

    EXPECT_EQ(picture.bars.size(), 30u * 3);
    // The 19 grid lines go across the whole width.
    ASSERT_EQ(picture.grid.size(), 19u);
    for (int i = 0; i <= 18; ++i) {
        const ChartLine& grid = picture.grid[i];
        EXPECT_EQ(grid.colour, kLightGrey);
        EXPECT_EQ(grid.y1, 280 - 15 * i);
        EXPECT_EQ(grid.x1, 0);
        EXPECT_EQ(grid.x2, 600);
    }
}

}  // namespace
}  // namespace brennix::analysis
