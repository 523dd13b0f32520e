/*
 * Tests parseOddsPage, which reads the 28 odds of an open issue from an HTML table and gives
 * nothing unless result 0 has positive odds, and oddsPageUrl, which builds the page address from a
 * host and a round id.
 */
#include "analysis/OddsPage.h"

#include <gtest/gtest.h>

namespace brennix {
namespace {

// A page as PC蛋蛋 lays out the odds of an open issue: one table row per result.
std::string oddsPage(const OddsReading& odds) {
    std::string page = "<html><body><table class=\"tb\"><tr><th>号码</th><th>赔率</th></tr>";
    for (int k = 0; k < 28; ++k)
        page += "<tr><td><img src=\"/img/number_" + std::to_string(k) + ".gif\" /></td><td>" +
                odds[static_cast<std::size_t>(k)] + "</td></tr>";
    return page + "</table></body></html>";
}

TEST(OddsPage, ReadsTheTwentyEightOddsInOrder) {
    OddsReading odds;
    for (int k = 0; k < 28; ++k)
        odds[static_cast<std::size_t>(k)] = std::to_string(1000 - k) + ".5";
    auto parsed = parseOddsPage(oddsPage(odds));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, odds);
}

TEST(OddsPage, NothingWithoutPositiveOddsForResultZero) {
    OddsReading odds;
    odds.fill("12");
    odds[0] = "0";
    EXPECT_FALSE(parseOddsPage(oddsPage(odds)));
    odds[0] = "-";
    EXPECT_FALSE(parseOddsPage(oddsPage(odds)));
    // Empty text and a page without the odds table also give nothing.
    EXPECT_FALSE(parseOddsPage(""));
    EXPECT_FALSE(parseOddsPage("<html>请先登录</html>"));
}

TEST(OddsPage, Address) {
    EXPECT_EQ(oddsPageUrl("www.pc.cn:81", "R77"),
              "http://www.pc.cn:81/play/pgMy28Detail.aspx?LID=R77");
}

}  // namespace
}  // namespace brennix
