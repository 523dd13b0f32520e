/*
 * Tests the encoders that write a 28-slot stake board into URL-encoded bet forms, with "%2C" as
 * the separator, and the readers that build draws from page cells, walk rows up to a cap, check a
 * balance text and fetch pages while keeping the request error.
 */
#include "core/Text.h"
#include "sites/RecordedHttp.h"
#include "sites/SiteForms.h"
#include "sites/SiteText.h"

#include <gtest/gtest.h>

namespace brennix {
namespace {

// Slot n gets its stake and every other slot 0; n indexes the array directly, so the cases keep it
// within 0..27.
std::array<long long, 28> stakesOf(std::initializer_list<std::pair<int, long long>> items) {
    std::array<long long, 28> stakes{};
    for (auto [n, stake] : items) stakes[static_cast<std::size_t>(n)] = stake;
    return stakes;
}

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// Empty slots 0..26 each leave one separator, 27 in all, and slot 27's amount ends the text
// without one.
TEST(SiteForms, SeparatedAmountsOnly27GivesTwentySevenSeparatorsThenTheAmount) {
    EXPECT_EQ(separatedAmounts(stakesOf({{27, 500}})), repeat("%2C", 27) + "500");
}

// 10 and its separator, 12 empty slots, 2000 and its separator, then 14 empty slots: an empty slot
// 27 keeps its trailing separator, 28 in all.
TEST(SiteForms, SeparatedAmountsWithout27EndWithASeparator) {
    EXPECT_EQ(separatedAmounts(stakesOf({{0, 10}, {13, 2000}})),
              "10%2C" + repeat("%2C", 12) + "2000%2C" + repeat("%2C", 14));
}

TEST(SiteForms, SeparatedAmountsOfAnEmptyBoardAreTwentyEightSeparators) {
    EXPECT_EQ(separatedAmounts({}), repeat("%2C", 28));
}

// Unlike separatedAmounts, every item including slot 27 is followed by a separator, and a zero
// stake writes nothing before its separator.
TEST(SiteForms, PressListFollowsEveryItemWithASeparator) {
    EXPECT_EQ(pressList(std::vector<std::string>{"3", "", "10.9"}), "3%2C%2C10.9%2C");
    EXPECT_EQ(pressList(stakesOf({{1, 7}, {27, 9}})), "%2C7%2C" + repeat("%2C", 25) + "9%2C");
}

// An empty number drops the checked mark and keeps only the field; checkboxMarks writes one mark
// per nonzero stake, three here.
TEST(SiteForms, CheckboxItems) {
    EXPECT_EQ(bracketItem(3, "100"), "&tbChk%5B3%5D=on&tbNum%5B3%5D=100");
    EXPECT_EQ(bracketItem(14, ""), "&tbNum%5B14%5D=");
    EXPECT_EQ(checkboxItem("checkboxd=checkbox", "mdp_coin=", "1%2C000"),
              "&checkboxd=checkbox&mdp_coin=1%2C000");
    EXPECT_EQ(checkboxItem("checkboxd=checkbox", "mdp_coin=", ""), "&mdp_coin=");
    EXPECT_EQ(checkboxMarks(stakesOf({{2, 1}, {5, 3}, {27, 8}})), repeat("&checkboxd=checkbox", 3));
}

// Only the whole part is grouped by thousands; 1234.5 keeps its fraction as written, and empty
// stays empty.
TEST(SiteForms, FormattedTotalGroupsTheWholePart) {
    struct Case {
        const char* total;
        const char* sent;
    };
    for (const Case& c : {Case{"5", "5"}, Case{"1234", "1%2C234"}, Case{"1234567", "1%2C234%2C567"},
                          Case{"1234.5", "1%2C234.5"}, Case{"", ""}})
        EXPECT_EQ(formattedTotal(c.total), c.sent) << c.total;
}

// 3+8+5 gives 16; junk and empty digit cells count as 0, so x, empty and 9 sum to 9.
TEST(SiteForms, MakeDrawSumsTheDigitsAndReadsJunkAsZero) {
    SiteDraw draw = makeDraw("100", "3", "8", "5");
    EXPECT_EQ(draw.sum, "16");
    EXPECT_EQ(draw.handOver(), "100|385|16/");
    EXPECT_EQ(makeDraw("101", "x", "", "9").sum, "9");
    EXPECT_EQ(drawAt("7", "ab1c2d3", 3, 5, -1).handOver(), "7|123|6/");
}

// After the third cut the cursor stands at the start of that cell's text, not past its end, as the
// rest check shows.
TEST(SiteForms, CutThreeWalksForward) {
    const std::string text = "<img src='/n/4.gif'><img src='/n/0.gif'><img src='/n/9.gif'> rest";
    PageCursor page(text);
    auto digits = cutThree(page, "/n/", ".gif");
    EXPECT_EQ(digits[0], "4");
    EXPECT_EQ(digits[1], "0");
    EXPECT_EQ(digits[2], "9");
    EXPECT_EQ(page.rest(), "9.gif'> rest");
}

TEST(SiteForms, ReadRowsStopsWhenARowNoLongerMovesForward) {
    const std::string text = "<r>1</r><r>2</r><r>";
    PageCursor page(text);
    auto draws = readRows(page, "<r>", [](PageCursor& rest) {
        return makeDraw(std::string(rest.between("<r>", "</r>")), "1", "1", "1");
    });
    ASSERT_EQ(draws.size(), 3u);  // the last cut finds no end: an empty issue, page consumed
    EXPECT_EQ(draws[0].issue, "1");
    EXPECT_EQ(draws[1].issue, "2");

    // A marker that stays while the row's cut finds nothing ends the page at once.
    const std::string stuckText = "marker but nothing to cut";
    PageCursor stuck(stuckText);
    int calls = 0;
    auto none = readRows(stuck, "marker", [&](PageCursor& rest) {
        ++calls;
        return makeDraw(std::string(rest.between("<td>", "</td>")), "", "", "");
    });
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(calls, 1);
}

// Issues start at 0, so the last row kept by the capped walk is issue kMaxRowsPerPage - 1.
TEST(SiteForms, ReadRowsStopsAtTheRowCap) {
    std::string text;
    for (int i = 0; i < 1000; ++i) text += "<r>" + std::to_string(i) + "</r>";
    PageCursor page(text);
    auto draws = readRows(page, "<r>", [](PageCursor& rest) {
        return makeDraw(std::string(rest.between("<r>", "</r>")), "1", "1", "1");
    });
    ASSERT_EQ(draws.size(), kMaxRowsPerPage);
    EXPECT_EQ(draws.back().issue, std::to_string(kMaxRowsPerPage - 1));
}

// "0" and "0.5" pass, but "0.0" fails, as do empty and non-numeric text.
TEST(SiteForms, BalanceCheck) {
    EXPECT_TRUE(balancePasses("0"));
    EXPECT_TRUE(balancePasses("1234567"));
    EXPECT_TRUE(balancePasses("0.5"));
    EXPECT_FALSE(balancePasses(""));
    EXPECT_FALSE(balancePasses("abc"));
    EXPECT_FALSE(balancePasses("0.0"));
}

// The page is recorded as GBK bytes and gbkPage gives it back as UTF-8 with the error left empty;
// an unrecorded address yields empty text and an error, yet the request still went out with the
// given method and body.
TEST(SiteForms, PagesKeepTheRequestError) {
    test::RecordedHttp http;
    http.answer("http://h/ok", utf8ToGbk("<b>金币</b>"));
    std::string error;
    EXPECT_EQ(gbkPage(http, "http://h/ok", error), "<b>金币</b>");
    EXPECT_EQ(error, "");
    EXPECT_EQ(utf8Page(http, "http://h/missing", error, HttpMethod::Post, "a=1"), "");
    EXPECT_NE(error, "");
    EXPECT_EQ(http.calls.back().body, "a=1");
    EXPECT_EQ(http.calls.back().method, HttpMethod::Post);
}

}  // namespace
}  // namespace brennix
