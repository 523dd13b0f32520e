/*
 * Exercises DrawList, SearchResultList and ratioReport. DrawList turns a DrawHistory into rows,
 * with row 0 for the coming issue and row 1 onward for past draws. It also scores a formula's
 * prediction on each row within a category and follows newly appended draws. SearchResultList
 * keeps per-formula counters, which scoreNewDraw updates from a followed DrawList. ratioReport
 * shares the coming-draw predictions of all result rows across a category's classes. The fixture's
 * four draws, the newest 319 with sum 13, keep the predicted values small enough to trace by hand.
 */
#include "analysis/DrawList.h"
#include "analysis/SearchCategory.h"
#include "analysis/SearchResults.h"
#include "support/Histories.h"

#include <gtest/gtest.h>

namespace brennix::analysis {
namespace {

class DrawListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Newest first: issues 1003 .. 1000.
        test::loadNewestFirst(history, {{"319", 13}, {"725", 14}, {"000", 0}, {"999", 27}}, 1000);
    }
    DrawHistory history;
};

TEST_F(DrawListTest, RowZeroIsTheComingDrawAndTheRestAreTheHistory) {
    const DrawList list = DrawList::fromHistory(history);
    // Four draws plus one coming row for issue 1004, the issue after the newest.
    ASSERT_EQ(list.rowCount(), 5);
    EXPECT_EQ(list.drawCount(), 4);
    EXPECT_EQ(list.cellText(0, DrawList::IssueColumn), "1004");
    EXPECT_EQ(list.cellText(0, DrawList::ResultColumn), "竞猜中");
    EXPECT_EQ(list.cellText(0, DrawList::SumColumn), "?");
    EXPECT_EQ(list.mark(0), RowMark::Pending);
    EXPECT_EQ(list.cellText(1, DrawList::IssueColumn), "1003");
    EXPECT_EQ(list.cellText(1, DrawList::ResultColumn), "3+1+9");
    EXPECT_EQ(list.cellText(1, DrawList::SumColumn), "13");
    EXPECT_EQ(list.firstDigit(2), 7);
    EXPECT_EQ(list.firstDigit(0), 0);   // "竞猜中" reads as 0
    EXPECT_EQ(list.firstDigit(99), 0);  // beyond the end
}

TEST_F(DrawListTest, PendingBetRowOfTheHistoryIsNotADraw) {
    // A pending row that is already in the history for 1004 is skipped, so the list still has one
    // coming row, not two.
    history.insertPendingRow(1004);
    const DrawList list = DrawList::fromHistory(history);
    EXPECT_EQ(list.rowCount(), 5);
    EXPECT_EQ(list.cellText(0, DrawList::IssueColumn), "1004");
}

TEST_F(DrawListTest, ShowFormulaPredictsRowsMMinusOneToZeroAndMarksDraws) {
    DrawList list = DrawList::fromHistory(history);
    // 1+1+1 on BigSmall: row t reads row t+1 three times.
    list.showFormula("1+1+1", 3, BigSmall);
    EXPECT_EQ(list.cellText(2, DrawList::FormulaColumn), "1+1+1");
    EXPECT_EQ(list.cellText(2, DrawList::PredictedColumn), "小");  // 0+0+0 vs 14: miss
    EXPECT_EQ(list.mark(2), RowMark::Miss);
    EXPECT_EQ(list.cellText(1, DrawList::PredictedColumn), "大");  // 7*3 = 21 vs 13: miss
    EXPECT_EQ(list.mark(1), RowMark::Miss);
    EXPECT_EQ(list.cellText(0, DrawList::PredictedColumn), "小");  // 3*3 = 9
    EXPECT_EQ(list.mark(0), RowMark::Pending);
    // Row 3 lies beyond m - 1 = 2, so it gets no formula.
    EXPECT_EQ(list.cellText(3, DrawList::FormulaColumn), "");

    list.showFormula("2+1+3", 4, Remainder3);  // row 2: 9+0+0 = 9 -> 0, sum 14 -> 2
    EXPECT_EQ(list.cellText(2, DrawList::PredictedColumn), "0");
    // Predicted class 0 against the drawn class 2 counts as a miss.
    EXPECT_EQ(list.mark(2), RowMark::Miss);
    list.showFormula("1+3+3", 2, OddEven);  // row 1: 7+9+9 = 25 odd, sum 13 odd
    EXPECT_EQ(list.cellText(1, DrawList::PredictedColumn), "单");
    // Both values are odd, so row 1 is a hit.
    EXPECT_EQ(list.mark(1), RowMark::Hit);
}

TEST_F(DrawListTest, FollowingANewDrawMarksRowZeroAndOpensTheNextIssue) {
    DrawList list = DrawList::fromHistory(history);
    list.showFormula("1+1+1", 2, BigSmall);  // row 0 predicts small (9)
    // Before any new draw, following changes nothing and reports false.
    EXPECT_FALSE(list.followNewest(history, BigSmall));

    // Issue 1004 draws 5, 0, 1 with sum 6, so the old coming row becomes a drawn row.
    ASSERT_TRUE(history.appendDraw("1004", "5", "0", "1", "6"));
    ASSERT_TRUE(list.followNewest(history, BigSmall));
    ASSERT_EQ(list.rowCount(), 6);
    EXPECT_EQ(list.cellText(1, DrawList::ResultColumn), "5+0+1");
    EXPECT_EQ(list.cellText(1, DrawList::SumColumn), "6");
    // Row 1 kept its small prediction (9) and the drawn sum 6 is small, so it becomes a hit.
    EXPECT_EQ(list.mark(1), RowMark::Hit);
    EXPECT_EQ(list.cellText(0, DrawList::IssueColumn), "1005");
    EXPECT_EQ(list.cellText(0, DrawList::ResultColumn), "竞猜中");
    EXPECT_EQ(list.cellText(0, DrawList::FormulaColumn), "1+1+1");
    EXPECT_EQ(list.cellText(0, DrawList::PredictedColumn), "大");  // 5*3 = 15
    EXPECT_EQ(list.mark(0), RowMark::Pending);
    // A second follow with no further draw reports false.
    EXPECT_FALSE(list.followNewest(history, BigSmall));
}

TEST_F(DrawListTest, ResultRowsAreScoredForEachFollowedDraw) {
    DrawList list = DrawList::fromHistory(history);
    SearchResultList results;
    results.append({"1+1+1", "2", "4", "0", "3"});  // predicts small for the coming draw
    results.append({"1+2+2", "0", "1", "3", "3"});  // 3+7+7 = 17: big
    results.appendFormula("1+1+1");
    ASSERT_TRUE(history.appendDraw("1004", "5", "0", "1", "6"));
    ASSERT_TRUE(list.followNewest(history, BigSmall));
    results.scoreNewDraw(list, BigSmall);
    auto cells = [&](int row) {
        std::vector<std::string> texts;
        for (int c = 0; c < results.columnCount(); ++c) texts.push_back(results.cellText(row, c));
        return texts;
    };
    // The hit raises the second cell from 2 to 3; the miss raises the fourth and fifth cells from
    // 3 to 4; the hand-added row starts from empty cells and gains 1 and 1, with its last cell
    // left empty.
    EXPECT_EQ(cells(0), (std::vector<std::string>{"1+1+1", "3", "4", "0", "3"}));
    EXPECT_EQ(cells(1), (std::vector<std::string>{"1+2+2", "0", "1", "4", "4"}));
    EXPECT_EQ(cells(2), (std::vector<std::string>{"1+1+1", "1", "1", "0", ""}));
}

TEST(SearchResultList, ClearingWonOrLostRowsAlsoDropsHandAddedRows) {
    SearchResultList results;
    results.append({"1+1+1", "0", "2", "3", "4"});
    results.append({"2+2+2", "2", "2", "0", "1"});
    results.appendFormula("3+3+3");
    // The copy is taken before any removal, so both removals start from the same three rows.
    SearchResultList lost = results;
    results.removeWon();
    // Only 1+1+1 survives removing won rows and only 2+2+2 survives removing lost rows; the
    // hand-added 3+3+3 goes in both cases.
    ASSERT_EQ(results.rowCount(), 1);
    EXPECT_EQ(results.cellText(0, 0), "1+1+1");
    lost.removeLost();
    ASSERT_EQ(lost.rowCount(), 1);
    EXPECT_EQ(lost.cellText(0, 0), "2+2+2");
    lost.removeRow(5);  // out of range: nothing
    lost.removeRow(0);
    EXPECT_EQ(lost.rowCount(), 0);
}

TEST(SearchResultList, HeaderSortPutsTheLargestValueFirst) {
    SearchResultList results;
    results.append({"1+1+1", "0", "2", "3", "4"});
    results.append({"2+2+2", "5", "7", "0", "1"});
    results.appendFormula("9+1+1");
    results.append({"3+3+3", "1", "9", "0", "1"});
    results.sortByColumn(SearchResultList::LongestWinColumn);
    std::vector<std::string> order;
    for (const auto& row : results.rows()) order.push_back(row.longestWin);
    // The hand-added row's empty longest-win cell sorts after every number.
    EXPECT_EQ(order, (std::vector<std::string>{"9", "7", "2", ""}));
    results.sortByColumn(SearchResultList::FormulaColumn);  // the leading number of the text
    EXPECT_EQ(results.cellText(0, 0), "9+1+1");
}

class RatioReportTest : public DrawListTest {};

TEST_F(RatioReportTest, ListsTheShareOfEveryClassInItsCategoryOrder) {
    const DrawList list = DrawList::fromHistory(history);
    // Values for the coming draw: 1+1+1 -> 9, 2+2+2 -> 21, 1+1+2 -> 13.
    SearchResultList results;
    results.appendFormula("1+1+1");
    results.appendFormula("2+2+2");
    // One value is big (21) and one small (9), so each class gets half.
    EXPECT_EQ(ratioReport(results, list, BigSmall), "大：50%\r\n小：50%");
    results.appendFormula("1+1+2");
    struct Case {
        int category;
        const char* report;
    };
    // With values 9, 21 and 13, remainder 3 gives 0, 0 and 1, so two thirds and one third; shares
    // print with up to thirteen significant digits.
    for (const Case& c :
         {Case{BigSmall, "大：33.33333333333%\r\n小：66.66666666667%"},
          Case{OddEven, "双：0%\r\n单：100%"},
          Case{MiddleEdge, "中：33.33333333333%\r\n边：66.66666666667%"},
          Case{Remainder3, "3余0：66.66666666667%\r\n3余1：33.33333333333%\r\n3余2：0%"},
          Case{Remainder4, "4余0：0%\r\n4余1：100%\r\n4余2：0%\r\n4余3：0%"},
          Case{Remainder5,
               "5余0：0%\r\n5余1：33.33333333333%\r\n5余2：0%\r\n5余3：33.33333333333%\r\n"
               "5余4：33.33333333333%"},
          Case{Tail,
               "0尾：0%\r\n1尾：33.33333333333%\r\n2尾：0%\r\n3尾：33.33333333333%\r\n4尾：0%\r\n"
               "5尾：0%\r\n6尾：0%\r\n7尾：0%\r\n8尾：0%\r\n9尾：33.33333333333%"}}) {
        EXPECT_EQ(ratioReport(results, list, c.category), c.report)
            << categoryCaptions()[c.category];
    }
    // With no result rows, every class of the category is still listed, at 0%.
    EXPECT_EQ(ratioReport(SearchResultList{}, list, OddEven), "双：0%\r\n单：0%");
}

}  // namespace
}  // namespace brennix::analysis
