/*
 * Tests OddsGrid, which keeps one row per issue with an issue column and 28 odds cells for results
 * 0 to 27. Each cell is marked against that result's reference odds. When a new draw arrives, the
 * drawn result is blackened in the previous row. applyReading takes an OddsReading of 28 odds
 * strings together with the DrawHistory, whose newest draw decides the open issue. The top row is
 * what currentOdds and mark report, and rowLine writes a row as tab-separated TEXT/MARK fields.
 */
#include "analysis/OddsGrid.h"
#include "core/DrawHistory.h"
#include "core/GameRules.h"

#include <gtest/gtest.h>

namespace brennix {
namespace {

// Odds that are the reference odds of every result, with result 0 set to `zero`.
OddsReading reading(const std::string& zero, const std::string& rest = "10") {
    OddsReading odds;
    odds.fill(rest);
    odds[0] = zero;
    return odds;
}

TEST(OddsGrid, HeaderAndWidths) {
    OddsGrid grid;
    EXPECT_EQ(grid.columnCount(), 29);
    EXPECT_EQ(grid.headerText(0), "期号");
    EXPECT_EQ(grid.headerText(1), "00");
    EXPECT_EQ(grid.headerText(11), "10");
    EXPECT_EQ(grid.headerText(28), "27");
    // After the 70-wide issue column, the widths are symmetric: 50 at results 0 and 27, narrowing
    // to 36 in the middle.
    const int widths[29] = {70, 50, 45, 42, 42, 42, 36, 36, 36, 36, 36, 36, 36, 36, 36,
                            36, 36, 36, 36, 36, 36, 36, 36, 36, 42, 42, 42, 45, 50};
    for (int c = 0; c < 29; ++c) EXPECT_EQ(grid.columnWidth(c), widths[c]) << c;
}

TEST(OddsGrid, MarksAgainstTheReferenceOdds) {
    struct Case {
        int result;
        const char* odds;
        // Each pair sits just on either side of a result's reference, for example 1000 for result
        // 0; 1000.00000005 still counts as not above, and text that is not a number is never
        // above.
        int mark;
    } cases[] = {
        {0, "1100", oddsmark::kAbove},         {0, "1000", oddsmark::kNotAbove},
        {0, "1000.0000002", oddsmark::kAbove}, {0, "1000.00000005", oddsmark::kNotAbove},
        {1, "333.34", oddsmark::kAbove},       {1, "333.33", oddsmark::kNotAbove},
        {13, "13.34", oddsmark::kAbove},       {14, "13.33", oddsmark::kNotAbove},
        {27, "1001", oddsmark::kAbove},        {12, "abc", oddsmark::kNotAbove},
    };
    DrawHistory history;
    // One past draw, issue 100, so readings land on the open issue 101 in row 0.
    history.loadHistory("100|123|6/");
    for (const Case& c : cases) {
        OddsGrid grid;
        // Result 0 gets 1 and every other result gets 10 before the case's value is written.
        OddsReading odds = reading("1");
        odds[static_cast<std::size_t>(c.result)] = c.odds;
        grid.applyReading(odds, history);
        const OddsCell& cell = grid.row(0).cells[static_cast<std::size_t>(c.result)];
        EXPECT_EQ(cell.mark, c.mark) << c.result << " " << c.odds;
        EXPECT_EQ(cell.textColour, oddsmark::kText);
    }
}

TEST(OddsGrid, ReadingsOfOneIssueShareARowAndANewIssueAddsOne) {
    DrawHistory history;
    history.loadHistory("100|123|6/101|456|15/");
    OddsGrid grid;
    int inserted = 0;
    // Counts rowInserted signals; the subscription keeps the slot connected for the rest of the
    // test.
    auto subscription = grid.rowInserted.connect([&] { ++inserted; });

    grid.applyReading(reading("900"), history);
    grid.applyReading(reading("1100"), history);  // same open issue 102
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.cellText(0, 0), "102");
    EXPECT_EQ(grid.cellText(0, 1), "1100");
    EXPECT_EQ(grid.row(0).cells[0].mark, oddsmark::kAbove);

    // The draw of 102 is pending (no digits yet): the top row is still the one read.
    history.insertPendingRow(102);
    grid.applyReading(reading("950"), history);
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.cellText(0, 0), "102");
    EXPECT_EQ(grid.cellText(0, 1), "950");

    // 102 drew 8: the next reading opens 103 on top and blackens 8 in the row of 102.
    history.appendDraw("102", "1", "3", "4", "8");
    grid.applyReading(reading("990"), history);
    ASSERT_EQ(grid.rowCount(), 2);
    // Two insertions: the row of 102 and then the row of 103.
    EXPECT_EQ(inserted, 2);
    EXPECT_EQ(grid.cellText(0, 0), "103");
    EXPECT_EQ(grid.cellText(0, 1), "990");
    EXPECT_EQ(grid.cellText(1, 0), "102");
    EXPECT_EQ(grid.cellText(1, 1), "950");
    EXPECT_EQ(grid.row(1).cells[8].mark, oddsmark::kDrawn);
    EXPECT_EQ(grid.row(1).cells[7].mark, oddsmark::kNotAbove);
    // The new top row has no drawn cell yet.
    for (const OddsCell& cell : grid.row(0).cells) EXPECT_NE(cell.mark, oddsmark::kDrawn);

    // The CLI's line of the row below: the issue, then TEXT/MARK for results 0 .. 27.
    std::string expected = "102\t950/b";
    // Result 0 carries 950, the other results the filler 10, and only the drawn 8 is marked k.
    for (int k = 1; k < 28; ++k) expected += k == 8 ? "\t10/k" : "\t10/b";
    EXPECT_EQ(grid.rowLine(1), expected);
    // Past the last row the line is empty.
    EXPECT_EQ(grid.rowLine(2), "");
}

TEST(OddsGrid, TheTopRowIsWhatScriptsAndTheBoardRead) {
    OddsGrid grid;
    // An empty grid reads odds 0 and mark None for any result.
    EXPECT_EQ(grid.currentOdds(0), 0);
    EXPECT_EQ(grid.mark(0), OddsMark::None);
    DrawHistory history;
    history.loadHistory("100|123|6/");
    OddsReading odds = reading("1100");
    odds[5] = "40.5";
    grid.applyReading(odds, history);
    EXPECT_EQ(grid.currentOdds(0), 1100);
    EXPECT_EQ(grid.currentOdds(5), 40.5);
    EXPECT_EQ(grid.mark(0), OddsMark::Above);
    EXPECT_EQ(grid.mark(5), OddsMark::NotAbove);
    // Result 28 and index -1 lie outside 0 to 27 and read as None and 0.
    EXPECT_EQ(grid.mark(28), OddsMark::None);
    EXPECT_EQ(grid.currentOdds(-1), 0);
}

}  // namespace
}  // namespace brennix
