#include "sites/SiteForms.h"

#include <gtest/gtest.h>

namespace brennix {
namespace {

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

TEST(SiteFormsRows, CheckedDrawAtCountsGbkPositions) {
    EXPECT_EQ(checkedDrawAt("9", "3+5+7=15", 1, 3, 5).handOver(), "9|357|15/");
    EXPECT_EQ(checkedDrawAt("9", "1+2+ 6", 1, 3, -1).handOver(), "9|126|9/");
    EXPECT_TRUE(checkedDrawAt("9", "1+2", 1, 3, 5).issue.empty());
}

TEST(SiteFormsRows, DropEmptyRowsLeavesTheOthersInOrder) {
    std::vector<SiteDraw> draws = {checkedDraw("3", "1", "1", "1"), SiteDraw{},
                                   checkedDraw("2", "2", "2", "2"), SiteDraw{}};
    dropEmptyRows(draws);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].issue, "3");
    EXPECT_EQ(draws[1].issue, "2");
}

}  // namespace
}  // namespace brennix
