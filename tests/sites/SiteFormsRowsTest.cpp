/*
 * Tests the row helpers of the site forms: building a draw only from a whole issue and whole digit
 * cells, dropping empty rows, and walking a record page row by row from a marker. recordRow and
 * issuesOf let the record cases compare a page with its list of issues, and the last test pins how
 * the walk ends.
 */
#include "sites/SiteForms.h"
#include "sites/SiteText.h"

#include <gtest/gtest.h>

namespace brennix {
namespace {

// Each case gives the issue, three digit cells and the expected "issue|digits|sum/" text; "" means
// the draw was refused and left with an empty issue, so handOver is never called on it.
TEST(SiteFormsRows, CheckedDrawKeepsWholeRowsAndEmptiesRowsCutShort) {
    struct Case {
        const char *issue, *d1, *d2, *d3, *handOver;
    };
    for (const Case& c : {
             Case{"100", "3", "5", "7", "100|357|15/"},
             Case{"100", "x", "5", "/", "100|050|5/"},   // no digit reads as 0
             Case{"100", "12", "|", "9", "100|009|9/"},  // nor does a longer text
             Case{"", "1", "2", "3", ""},                // the issue was cut short
             Case{"10a", "1", "2", "3", ""},             // or is no whole number
             Case{"100", "1", "", "3", ""},              // a digit was cut short
         }) {
        const SiteDraw draw = checkedDraw(c.issue, c.d1, c.d2, c.d3);
        EXPECT_EQ(draw.issue.empty() ? "" : draw.handOver(), c.handOver) << c.issue << c.d1 << c.d2;
    }
}

// Positions count from 1 and -1 means the last character: in "1+2+ 6" they pick 1, 2 and 6, sum 9;
// position 5 lies past the end of "1+2", so that draw is refused.
TEST(SiteFormsRows, CheckedDrawAtCountsGbkPositions) {
    EXPECT_EQ(checkedDrawAt("9", "3+5+7=15", 1, 3, 5).handOver(), "9|357|15/");
    EXPECT_EQ(checkedDrawAt("9", "1+2+ 6", 1, 3, -1).handOver(), "9|126|9/");
    EXPECT_TRUE(checkedDrawAt("9", "1+2", 1, 3, 5).issue.empty());
}

// Default draws have an empty issue and are dropped; the rest keep their input order, 3 before 2,
// not sorted.
TEST(SiteFormsRows, DropEmptyRowsLeavesTheOthersInOrder) {
    std::vector<SiteDraw> draws = {checkedDraw("3", "1", "1", "1"), SiteDraw{},
                                   checkedDraw("2", "2", "2", "2"), SiteDraw{}};
    dropEmptyRows(draws);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].issue, "3");
    EXPECT_EQ(draws[1].issue, "2");
}

// A row of the record pages below: issue, bet and payout cells.
BetRecord recordRow(PageCursor& rest) {
    // The cells are cut in the order they stand in the page, issue then bet then payout, since
    // each cut works on the same cursor.
    BetRecord row;
    row.issue = std::string(rest.between("<i>", "<"));
    row.bet = std::string(rest.between("<b>", "<"));
    row.won = std::string(rest.between("<w>", "<"));
    return row;
}

// Reduces a result to its issues so that a case compares the whole list, order included, in one
// check.
std::vector<std::string> issuesOf(const RecordResult& result) {
    std::vector<std::string> issues;
    for (const BetRecord& row : result.rows) issues.push_back(row.issue);
    return issues;
}

// Whatever surrounds them, the rows make the record list; a page without one says nothing.
TEST(SiteFormsRows, RecordRowsMakeTheListAndAPageWithoutRowsIsUnknown) {
    struct Case {
        const char* page;
        std::vector<std::string> issues;
    };
    // A row needs its issue and bet but not its payout: in the last case 103 lacks a bet and is
    // dropped, while 102 lacks a payout and stays.
    for (const Case& c : {
             Case{"<i>102<b>500<w>0<i>101<b>20<w>40<", {"102", "101"}},
             Case{"<div id=x><i>7<b>1<w>2<</div>", {"7"}},
             Case{"<table class='list'></table>", {}},       // an account without bets
             Case{"", {}}, Case{"<i>合计<b>520<w>40<", {}},  // no issue: no row
             Case{"<i>0<b>1<w>1<", {}},                      // nor is 0 an issue
             Case{"<i>1234567890123456789<b>1<w>1<", {}},    // nor 19 digits
             Case{"<i>103<b><w>0<i>102<b>5<w><", {"102"}},   // a row needs its bet
         }) {
        SCOPED_TRACE(c.page);
        RecordResult result;
        readRecordRows(result, c.page, "<i>", recordRow);
        EXPECT_EQ(issuesOf(result), c.issues);
        // listed holds only when a row was kept, and record is the first kept row.
        EXPECT_EQ(result.listed, !c.issues.empty());
        EXPECT_EQ(result.record.issue, c.issues.empty() ? "" : c.issues.front());
        for (const BetRecord& row : result.rows) EXPECT_EQ(row.status, "-");
    }
}

// A result that already carries an error reads no rows, even from a page holding a whole one.
TEST(SiteFormsRows, AFailedRecordPageReadsNothing) {
    RecordResult result;
    result.error = "网站返回错误页 (HTTP 502)";
    readRecordRows(result, "<i>102<b>500<w>0<", "<i>", recordRow);
    EXPECT_FALSE(result.listed);
    EXPECT_TRUE(result.rows.empty());
}

TEST(SiteFormsRows, RecordRowWalkEndsWhenARowStandsStillAndAtItsCap) {
    // The reader cuts a cell the page lacks, so the cursor stands still: one call, no row, and the
    // walk ends instead of looping.
    int calls = 0;
    RecordResult stuck;
    readRecordRows(stuck, "<i> marker only", "<i>", [&](PageCursor& rest) {
        ++calls;
        return BetRecord{std::string(rest.between("<x>", "<")), "1", "1", ""};
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(stuck.listed);

    // 1000 whole rows; the walk keeps only kMaxRecordRows of them.
    std::string many;
    for (int i = 1; i <= 1000; ++i) many += "<i>" + std::to_string(i) + "<b>1<w>1<";
    RecordResult capped;
    readRecordRows(capped, many, "<i>", recordRow);
    EXPECT_EQ(capped.rows.size(), kMaxRecordRows);
}

}  // namespace
}  // namespace brennix
