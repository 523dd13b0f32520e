/*
 * Exercises DrawHistory, the draw table that keeps the newest issue in row 0 and gives each row a
 * bitmask of marks with one bit per column. A fixture wires it to game pc28, a MessageLog with a
 * fixed clock, and a hot-window lambda that reads the fixture's hotWindow on each call, so a test
 * can change the window between draws. Rows enter through loadHistory, which checks a whole '|'
 * and '/' separated text and logs only what it refuses. They also enter through appendDraw, which
 * takes only issues above the top row, logs the draw and signals drawAppended. A row from
 * insertPendingRow is completed in place by the next accepted draw.
 */
#include "core/DrawHistory.h"
#include "core/MessageLog.h"
#include "core/Random.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace brennix {
namespace {

// Builds the expected mask with bit n set for column n, e.g. {3, 6} gives 8 + 64 = 72.
uint32_t marksOf(std::initializer_list<int> columns) {
    uint32_t marks = 0;
    for (int column : columns) marks |= 1u << column;
    return marks;
}

class History : public ::testing::Test {
  protected:
    History() : log([] { return std::string("12:00:00"); }) {
        history.setGameId("pc28");
        history.setMessageLog(&log);
        history.setHotWindowSource([this] { return hotWindow; });
    }

    bool append(long long issue, const std::string& digits, int sum) {
        // Splits the digits into single characters and gives an empty string past the end, so ""
        // passes three empty digits, as a draw without digits.
        auto digit = [&](std::size_t i) { return i < digits.size() ? digits.substr(i, 1) : ""; };
        return history.appendDraw(std::to_string(issue), digit(0), digit(1), digit(2),
                                  std::to_string(sum));
    }
    bool hotOrCold(int row) const {
        return history.mark(row, col::Hot) || history.mark(row, col::Cold);
    }

    // Stays 0 unless a test sets it: no row below is looked at, so every draw in a table of one or
    // more rows is marked cold.
    int hotWindow = 0;
    MessageLog log;
    DrawHistory history;
};

TEST_F(History, LoadPutsTheNewestDrawOnTopWithItsMarks) {
    history.loadHistory("1|000|0/2|999|27/");
    ASSERT_EQ(history.rowCount(), 2);
    EXPECT_EQ(history.cellText(0, col::Issue), "2");
    EXPECT_EQ(history.cellText(0, col::Digits), "999");
    EXPECT_EQ(history.cellText(0, col::Sum), "27");
    // Sum 27 gives 27 % 3 = 0, 27 % 4 = 3 and 27 % 5 = 2; with the window of 0 both rows are cold.
    EXPECT_EQ(history.marks(0), marksOf({col::Big, col::Edge, col::Odd, col::Mod3_0, col::Mod4_3,
                                         col::Mod5_2, col::BigTail, col::Cold}));
    EXPECT_EQ(history.marks(1), marksOf({col::Small, col::Edge, col::Even, col::Mod3_0, col::Mod4_0,
                                         col::Mod5_0, col::SmallTail, col::Cold}));
    EXPECT_EQ(history.digit(0, 2), 9);
    EXPECT_TRUE(log.lines().empty());  // loading logs nothing
}

TEST_F(History, LoadSkipsEmptyItemsAndSurvivesMalformedOnes) {
    int loaded = 0;
    auto subscription = history.loadFinished.connect([&](int items) { loaded = items; });
    // Empty items between slashes are skipped without counting, and "12||7" enters with an empty
    // digits cell.
    history.loadHistory("//10|123|6/garbage/11||/12||7/");
    EXPECT_EQ(loaded, 2);  // "garbage" is no issue, "11" has no result
    ASSERT_EQ(history.rowCount(), 2);
    EXPECT_EQ(history.cellText(1, col::Sum), "6");
    EXPECT_EQ(history.cellText(0, col::Issue), "12");
    EXPECT_EQ(history.cellText(0, col::Digits), "");
}

// A history file or page is checked as a whole: every issue is 1 to 18 digits above 0, an
// issue listed twice with different results enters with neither, and the rows go in by
// issue whatever order they came in.
TEST_F(History, LoadChecksIssuesConflictsAndOrder) {
    // Of these eleven items, the 20-digit issue and issue 0 are refused. 1004, listed twice with
    // the same result, enters once; 1005, with two results, does not enter. " 1006 " enters as
    // 1006 once its spaces are dropped, which leaves six rows.
    history.loadHistory("1000|123|6/" "12345678901234567890|000|0/" "1001|555|14/" "0|000|0/"
                        "1003|111|3/" "1002|222|6/" "1004|333|9/" "1004|333|9/" "1005|444|12/"
                        "1005|045|9/" " 1006 |000|0/");
    ASSERT_EQ(history.rowCount(), 6);
    const long long expected[] = {1006, 1004, 1003, 1002, 1001, 1000};
    for (int row = 0; row < 6; ++row) EXPECT_EQ(history.issue(row), expected[row]) << row;
    EXPECT_EQ(history.sum(2), 3);
    // One log line counts the two refused rows and the other counts the one conflicting issue.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].text.find("2行"), std::string::npos);  // 20 digits, 0
    EXPECT_NE(log.lines()[1].text.find("1期列出两次"), std::string::npos);  // 1005
}

TEST_F(History, AnIssueThatIsNoIssueNeverEnters) {
    history.loadHistory("1000|123|6/");
    // appendDraw applies the same issue rule as loading: too many digits or a trailing letter is
    // refused.
    EXPECT_FALSE(history.appendDraw("12345678901234567890", "1", "2", "3", "6"));
    EXPECT_FALSE(history.appendDraw("1001x", "1", "2", "3", "6"));
    EXPECT_EQ(history.rowCount(), 1);
    EXPECT_TRUE(append(1001, "124", 7));
}

// A sum the game cannot draw never enters the table, so no table of results is indexed by
// it later (the test game's settlement, the odds grid, the advanced check).
TEST_F(History, SumsOutsideTheGamesResultsNeverEnter) {
    int loaded = 0;
    auto subscription = history.loadFinished.connect([&](int items) { loaded = items; });
    // Under pc28 only sum 6 is a drawable result; -5, 28, 99 and 1000 are dropped, so a single
    // item loads.
    history.loadHistory("1|999|99/2|123|6/3|000|-5/4|999|28/5|99|1000/");
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(history.rowCount(), 1);
    EXPECT_EQ(history.issue(0), 2);
    struct Case {
        const char* gameId;
        int refused, taken;
    };
    // Each pair lies just outside and just inside a game's results: 0..27 for pc28, 3..18 for
    // bbkx16 and 1..10 for douwanjs10.
    const Case cases[] = {{"pc28", 28, 27}, {"pc28", -1, 0},        {"bbkx16", 19, 18},
                          {"bbkx16", 2, 3}, {"douwanjs10", 11, 10}, {"douwanjs10", 0, 1}};
    // Pre-incremented issues keep each append newer than the top row, so only the sum decides
    // whether the draw is taken.
    long long issue = 10;
    for (const Case& c : cases) {
        history.setGameId(c.gameId);
        EXPECT_FALSE(append(++issue, "", c.refused)) << c.gameId << " " << c.refused;
        EXPECT_TRUE(append(++issue, "", c.taken)) << c.gameId << " " << c.taken;
        EXPECT_EQ(history.sum(0), c.taken);
    }
}

TEST_F(History, MarksFollowTheVariantOfTheGameId) {
    struct Case {
        const char* gameId;
        int sum;
        uint32_t expected;  // among big, small, middle, edge
    };
    const Case cases[] = {
        {"pc28", 13, marksOf({col::Small, col::Middle})},
        {"pc28", 18, marksOf({col::Big, col::Edge})},
        {"bbkx16", 11, marksOf({col::Big, col::Middle})},
        {"bbkx16", 7, marksOf({col::Small, col::Edge})},
        {"douwanjs10", 4, marksOf({col::Small, col::Middle})},
        {"douwanjs10", 8, marksOf({col::Big, col::Edge})},
        {"", 20, 0},  // no game chosen: no variant marks
    };
    const uint32_t variantColumns = marksOf({col::Big, col::Small, col::Middle, col::Edge});
    long long issue = 1;
    for (const auto& c : cases) {
        history.setGameId(c.gameId);
        ASSERT_TRUE(append(issue++, "", c.sum));
        // Masking with the four variant columns isolates the marks that depend on the game. An
        // empty game id still takes sum 20 but sets none of them.
        EXPECT_EQ(history.marks(0) & variantColumns, c.expected) << c.gameId << " " << c.sum;
        // The sum marks are set whatever the variant.
        EXPECT_TRUE(history.mark(0, c.sum % 2 ? col::Odd : col::Even));
        // The column is Mod5_0 plus sum % 5, e.g. sum 13 lands on Mod5_3.
        EXPECT_TRUE(history.mark(0, col::Mod5_0 + c.sum % 5));
    }
}

TEST_F(History, TenVariantDrawWithoutDigits) {
    history.setGameId("douwanjs10");
    ASSERT_TRUE(history.appendDraw("500", "", "", "", "7"));
    EXPECT_EQ(history.cellText(0, col::Digits), "");
    // A missing digit reads as -1. The marks come from sum 7 alone: 7 % 3 = 1, 7 % 4 = 3 and 7 % 5
    // = 2.
    EXPECT_EQ(history.digit(0, 0), -1);
    EXPECT_EQ(history.marks(0), marksOf({col::Big, col::Middle, col::Odd, col::Mod3_1, col::Mod4_3,
                                         col::Mod5_2, col::BigTail, col::Cold}));
}

TEST_F(History, AppendTakesOnlyNewerIssues) {
    history.loadHistory("1000|123|6/");
    int appended = 0;
    auto subscription = history.drawAppended.connect([&] { ++appended; });
    // Equal and older issues are refused silently: no row is added, no log line is written and
    // drawAppended is not signalled.
    EXPECT_FALSE(append(1000, "999", 27));
    EXPECT_FALSE(append(999, "999", 27));
    EXPECT_EQ(history.rowCount(), 1);
    EXPECT_EQ(history.cellText(0, col::Sum), "6");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(appended, 0);

    EXPECT_TRUE(append(1001, "345", 12));
    EXPECT_EQ(history.rowCount(), 2);
    EXPECT_EQ(history.cellText(0, col::Digits), "345");
    ASSERT_EQ(log.lines().size(), 1u);
    // An accepted draw logs its issue and sum in this fixed wording, with colour 255.
    EXPECT_EQ(log.lines()[0].text, "1001已开奖 开奖号码为 12");
    EXPECT_EQ(log.lines()[0].colour, 255);
    EXPECT_EQ(appended, 1);
}

TEST_F(History, AMissingRowCountsAsIssue0) {
    // An empty table takes only issues above 0, so an empty or garbled issue never gets in.
    for (const char* issue : {"", "abc", "0", "-5"})
        EXPECT_FALSE(history.appendDraw(issue, "1", "2", "3", "6")) << issue;
    EXPECT_EQ(history.rowCount(), 0);
    EXPECT_TRUE(log.lines().empty());
    // A pending row alone is completed only by an issue above 0.
    history.insertPendingRow(7);
    EXPECT_FALSE(history.appendDraw("", "1", "2", "3", "6"));
    EXPECT_TRUE(history.isPending(0));
    // The pending row's own issue 7 is not the bar; the missing row below it counts as issue 0, so
    // 5 completes it.
    EXPECT_TRUE(history.appendDraw("5", "1", "2", "3", "6"));
    EXPECT_EQ(history.cellText(0, col::Issue), "5");
}

TEST_F(History, IssuesCompareAsNumbersNotTexts) {
    history.loadHistory("99|000|0/");
    EXPECT_TRUE(append(100, "000", 0));  // "100" < "99" as texts
    EXPECT_FALSE(append(99, "000", 0));
}

TEST_F(History, PendingRowIsCompletedInPlace) {
    history.loadHistory("1000|123|6/");
    history.insertPendingRow(1001);
    // The four strings fill the bet columns from Staked on. A pending row has no sum and no marks
    // until a draw completes it.
    history.setBetCells(0, {"500", "竞猜中", "--", "--"});
    ASSERT_TRUE(history.isPending(0));
    EXPECT_EQ(history.cellText(0, col::Sum), "");
    EXPECT_EQ(history.marks(0), 0u);

    EXPECT_FALSE(append(1000, "555", 15));  // not newer than row 1
    EXPECT_TRUE(history.isPending(0));
    EXPECT_TRUE(log.lines().empty());

    // Completion keeps the row count and the bet cells of row 0 and adds the issue, sum and marks.
    // Row 1 gets no bet cells.
    EXPECT_TRUE(append(1001, "555", 15));
    ASSERT_EQ(history.rowCount(), 2);
    EXPECT_EQ(history.cellText(0, col::Issue), "1001");
    EXPECT_EQ(history.cellText(0, col::Sum), "15");
    EXPECT_EQ(history.cellText(0, col::Staked), "500");
    EXPECT_EQ(history.cellText(0, col::Won), "竞猜中");
    EXPECT_TRUE(history.mark(0, col::Big));
    EXPECT_EQ(history.cellText(1, col::Staked), "");
}

TEST_F(History, PendingRowTakesTheIssueOfTheDrawThatCompletesIt) {
    history.loadHistory("1000|123|6/");
    history.insertPendingRow(1001);
    // 1003 is newer than the 1000 below the pending row, so it completes that row and replaces its
    // 1001; no second row is added.
    EXPECT_TRUE(append(1003, "111", 3));
    EXPECT_EQ(history.rowCount(), 2);
    EXPECT_EQ(history.cellText(0, col::Issue), "1003");
}

TEST_F(History, HotWindowEdges) {
    hotWindow = 5;
    // 5 rows once the new draw is in: neither hot nor cold.
    history.loadHistory("1|000|0/2|111|3/3|222|6/4|333|9/");
    // Hot and cold marks need more rows than the window, and with the new draw the table holds
    // exactly 5.
    ASSERT_TRUE(append(5, "000", 0));
    EXPECT_EQ(history.rowCount(), 5);
    EXPECT_FALSE(hotOrCold(0));
    // 6 rows: row 5 (issue 1, sum 0) is the last one inside the window.
    ASSERT_TRUE(append(6, "000", 0));
    EXPECT_TRUE(history.mark(0, col::Hot));
    EXPECT_FALSE(history.mark(0, col::Cold));
    // 7 rows: sum 3 was last drawn 5 rows below, the far edge of the window: hot.
    ASSERT_TRUE(append(7, "111", 3));
    EXPECT_TRUE(history.mark(0, col::Hot));
    // Sum 27 was never drawn: cold.
    ASSERT_TRUE(append(8, "999", 27));
    EXPECT_TRUE(history.mark(0, col::Cold));
    EXPECT_FALSE(history.mark(0, col::Hot));
}

TEST_F(History, RepeatJustOutsideTheWindowIsCold) {
    hotWindow = 2;
    history.loadHistory("1|005|5/2|006|6/3|007|7/");
    ASSERT_TRUE(append(4, "005", 5));  // sum 5 is three rows below, the window is two
    EXPECT_TRUE(history.mark(0, col::Cold));
    EXPECT_FALSE(history.mark(0, col::Hot));
    ASSERT_TRUE(append(5, "007", 7));  // sum 7 is two rows below
    EXPECT_TRUE(history.mark(0, col::Hot));
}

TEST_F(History, HotWindowIsReadForEveryNewDraw) {
    hotWindow = 0;
    history.loadHistory("1|005|5/2|005|5/");
    // The two loaded rows were marked while the window was 0.
    EXPECT_TRUE(history.mark(0, col::Cold));  // a window of 0 looks at no row
    hotWindow = 1;
    ASSERT_TRUE(append(3, "005", 5));
    EXPECT_TRUE(history.mark(0, col::Hot));
    // A negative window acts like 0: sum 5 sits in the row just below, yet the draw is cold.
    hotWindow = -3;
    ASSERT_TRUE(append(4, "005", 5));
    EXPECT_TRUE(history.mark(0, col::Cold));
}

TEST_F(History, SummaryCountsPendingRowsAsSmallEdgeEven) {
    // The pending row counts as small, edge and even. With sums 0, 15 and 27 this gives big 2 (15,
    // 27), small 2 (0, pending), middle 1 (15), edge 3 (0, 27, pending), odd 2 and even 2.
    history.loadHistory("1|999|27/2|555|15/3|000|0/");
    history.insertPendingRow(4);
    const SummaryCounts counts = history.summary();
    EXPECT_EQ(counts.big, 2);
    EXPECT_EQ(counts.small, 2);
    EXPECT_EQ(counts.middle, 1);
    EXPECT_EQ(counts.edge, 3);
    EXPECT_EQ(counts.odd, 2);
    EXPECT_EQ(counts.even, 2);
    // Completing the pending row moves it out of small, edge and even.
    ASSERT_TRUE(append(4, "555", 15));
    // Sum 15 moves the row into big, middle and odd, giving big 3, middle 2 and even 1.
    EXPECT_EQ(history.summary().big, 3);
    EXPECT_EQ(history.summary().middle, 2);
    EXPECT_EQ(history.summary().even, 1);
}

TEST_F(History, TestDrawContinuesTheIssuesWithASumOfItsDigits) {
    history.loadHistory("100000|123|6/");
    Random random(42);
    for (int round = 1; round <= 20; ++round) {
        // Each test draw takes the issue after the top row and three digits that add up to its
        // sum. Seed 42 makes the run repeat.
        ASSERT_TRUE(history.makeTestDraw(random));
        EXPECT_EQ(history.issue(0), 100000 + round);
        const std::string digits = history.digits(0);
        ASSERT_EQ(digits.size(), 3u);
        EXPECT_EQ(history.sum(0), (digits[0] - '0') + (digits[1] - '0') + (digits[2] - '0'));
    }
    // Unlike loading, every test draw writes one log line.
    EXPECT_EQ(log.lines().size(), 20u);
}

TEST_F(History, ColumnsHaveTheirHeadersAndWidths) {
    // Columns run from 0 to 28, and an index past the last gives an empty header.
    EXPECT_EQ(history.columnCount(), 29);
    EXPECT_EQ(history.headerText(col::Issue), "期号");
    EXPECT_EQ(history.columnWidth(col::Issue), 80);
    EXPECT_EQ(history.headerText(col::Sum), "号");
    EXPECT_TRUE(history.rightAligned(col::Digits));
    EXPECT_EQ(history.headerText(col::Mod4_2), "4");
    EXPECT_EQ(history.headerText(col::Hot), "r");
    EXPECT_EQ(history.headerText(col::Staked), "投注积分");
    EXPECT_EQ(history.columnWidth(col::Staked), 73);
    EXPECT_EQ(history.headerText(col::ProfitRatio), "比列");
    EXPECT_EQ(history.columnWidth(col::ProfitRatio), 60);
    EXPECT_EQ(history.headerText(29), "");
}

}  // namespace
}  // namespace brennix
