/*
 * Tests hotTailCounts and hotTailPicture. hotTailCounts counts the last digit of the sums of the
 * hundred newest draws and gives nothing with fewer than 100. hotTailPicture turns ten counts into
 * a ChartPicture of one-pixel vertical bar lines, count and tail labels, and a 19-line grid. Tail
 * t's bar spans x 50(t+1)+1 to 50(t+1)+30 up from baseline y 280. Each grid step is 15 pixels, and
 * counts up to 18 take one count per step.
 */
#include "analysis/HotTail.h"
#include "support/Histories.h"

#include <gtest/gtest.h>
#include <numeric>

namespace brennix::analysis {
namespace {

// Builds count zero-digit draws, newest first, where sumOf(i) gives the sum of the i-th newest.
std::vector<test::Draw> drawsWithSums(int count, int (*sumOf)(int)) {
    std::vector<test::Draw> draws;
    for (int i = 0; i < count; ++i) draws.push_back({"000", sumOf(i)});
    return draws;
}

TEST(HotTailCounts, NeedsOneHundredDraws) {
    DrawHistory short99, exact100;
    // i % 28 keeps every sum within 0..27.
    test::loadNewestFirst(short99, drawsWithSums(99, [](int i) { return i % 28; }));
    test::loadNewestFirst(exact100, drawsWithSums(100, [](int i) { return i % 28; }));
    EXPECT_FALSE(hotTailCounts(short99));
    const auto counts = hotTailCounts(exact100);
    ASSERT_TRUE(counts);
    // All 100 sums are counted, one per draw.
    EXPECT_EQ(std::accumulate(counts->begin(), counts->end(), 0), 100);
}

TEST(HotTailCounts, CountsTheLastDigitOfTheHundredNewestSums) {
    DrawHistory history;
    // Newest 100: 12 sums ending in 3, 88 ending in 5; older draws do not count.
    auto draws = drawsWithSums(100, [](int i) { return i < 12 ? 23 : 15; });
    // Thirty older draws with sum 7 come after the newest hundred, so they fall outside the
    // window.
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
    counts[3] = 18;
    counts[9] = 17;  // up to 18 every count is 15 pixels high
    const ChartPicture picture = hotTailPicture(counts);

    // The bar lines of one tail are those whose x lies in the 30 pixel columns just right of x.
    auto barLines = [&](int x) {
        std::vector<ChartLine> lines;
        for (const auto& l : picture.bars)
            if (l.x1 > x && l.x1 <= x + 30) lines.push_back(l);
        return lines;
    };
    const auto tail0 = barLines(50);
    // One line per pixel column, 51 to 80 for tail 0.
    ASSERT_EQ(tail0.size(), 30u);
    EXPECT_EQ(tail0.front().x1, 51);
    EXPECT_EQ(tail0.back().x1, 80);
    EXPECT_EQ(tail0.front().y1, 280);
    EXPECT_EQ(tail0.front().y2, 280 - 15 * 9);
    EXPECT_EQ(tail0.front().colour, kBlue);
    // A count of 9 draws blue and a count of 10 draws purple, so the colour changes at ten.
    EXPECT_EQ(barLines(100).front().colour, kPurple);
    EXPECT_TRUE(barLines(150).empty());  // never occurred: no bar

    auto textAt = [&](const std::string& text) {
        for (const auto& t : picture.texts)
            if (t.text == text) return std::pair{t.x, t.y};
        return std::pair{-1, -1};
    };
    // Tail labels sit 7 pixels right of the bar's left edge at y 285, below the baseline; count
    // labels sit 15 above the bar top, so 280 - 135 - 15 = 130.
    EXPECT_EQ(textAt("0尾"), (std::pair{57, 285}));
    EXPECT_EQ(textAt("9次"), (std::pair{57, 265 - 135}));
    EXPECT_EQ(textAt("0次"), (std::pair{157, 265}));
    EXPECT_EQ(textAt("18次"), (std::pair{207, 265 - 15 * 18}));
    EXPECT_EQ(barLines(200).front().y2, 280 - 15 * 18);
    EXPECT_EQ(barLines(500).front().y2, 280 - 15 * 17);

    // Tail 2 and tails 4 to 8 have zero counts, which leaves four tails of 30 lines each.
    EXPECT_EQ(picture.bars.size(), 30u * 4);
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

// Above 18 the grid steps stand for several counts: the tallest bar and its label stay inside
// the picture, and every bar keeps its share of the grid.
TEST(HotTailPicture, CountsAboveEighteenAreScaledToFit) {
    struct Case {
        TailCounts counts;
        int perStep;  // counts per 15-pixel grid step
    };
    // Each perStep is the largest count divided by 18 and rounded up: 19 gives 2, 81 gives 5 (16.2
    // steps) and 100 gives 6 (about 16.7 steps).
    const Case cases[] = {
        {{19, 9, 9, 9, 9, 9, 9, 9, 9, 9}, 2},
        {{0, 0, 0, 0, 0, 0, 0, 0, 19, 81}, 5},
        {{100, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 6},
        {{10, 10, 10, 10, 10, 10, 10, 10, 1, 19}, 2},
    };
    for (const Case& c : cases) {
        const ChartPicture picture = hotTailPicture(c.counts);
        for (int t = 0; t < 10; ++t) {
            const int x = 50 * (t + 1);
            const double height = 15.0 * c.counts[t] / c.perStep;
            const std::string label = std::to_string(c.counts[t]) + "次";
            bool found = false;
            for (const auto& text : picture.texts) {
                // Skips the tail label at y 285, so only this tail's count label is checked.
                if (text.x != x + 7 || text.y == 285) continue;
                EXPECT_EQ(text.text, label);
                EXPECT_GE(text.y, 0) << label;
                // The half-pixel tolerance lets the scaled height be rounded to whole pixels.
                EXPECT_NEAR(text.y, 265 - height, 0.5) << label;
                found = true;
            }
            EXPECT_TRUE(found) << label;
            for (const auto& line : picture.bars) {
                if (line.x1 <= x || line.x1 > x + 30) continue;
                EXPECT_GE(line.y2, 0);
                EXPECT_NEAR(line.y2, 280 - height, 0.5) << label;
                EXPECT_EQ(line.colour, c.counts[t] < 10 ? kBlue : kPurple);
            }
        }
        ASSERT_EQ(picture.grid.size(), 19u);  // the grid stays where it was
        // The top grid line stays at 280 - 15 * 18 = 10 whatever the scale.
        EXPECT_EQ(picture.grid.back().y1, 10);
    }
}

}  // namespace
}  // namespace brennix::analysis
