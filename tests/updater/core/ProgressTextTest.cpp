// The progress line and the running mark of the updater's window.

#include "updater/core/ProgressText.h"

#include <gtest/gtest.h>

namespace brennix::updater {
namespace {

// The share is done/total as a percent, cut to five characters rather than rounded. 2/3 is
// 66.666…, shown as 66.66. 123456/123457 is 99.9991…, shown as 99.99 and not 100. 1/1000000000
// keeps its zeros as 0.000. A done above total is not capped: 5/4 gives 125%.
TEST(ProgressText, IsTheShareCutToFiveCharactersThenPercent) {
    struct Case {
        std::uint64_t done, total;
        const char* shown;
    };
    const Case cases[] = {
        {2, 3, "66.66%"},
        {1, 3, "33.33%"},
        {3, 3, "100%"},
        {0, 10, "0%"},
        {1, 8, "12.5%"},
        {999, 1000, "99.9%"},
        {1, 1000000000, "0.000%"},
        {5, 4, "125%"},
        {123456, 123457, "99.99%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(progressText(c.done, c.total), c.shown) << c.done << "/" << c.total;
}

// A total of zero gives 0% whatever is done, so nothing is divided by zero.
TEST(ProgressText, AnUnknownTotalShowsZero) {
    EXPECT_EQ(progressText(0, 0), "0%");
    EXPECT_EQ(progressText(500, 0), "0%");
}

TEST(ProgressText, LineNamesTheFile) {
    EXPECT_EQ(progressLine("Brennix.exe", "66.66%"), "正在更新文件[Brennix.exe]...66.66%\r\n");
}

// Starting from kFirstProgressMark, five steps bring the black square back to where it began.
TEST(ProgressMark, TheBlackSquareMovesRightAndWrapsAround) {
    std::string mark = kFirstProgressMark;
    const char* const expected[] = {"□ ■ □ □ □", "□ □ ■ □ □", "□ □ □ ■ □", "□ □ □ □ ■",
                                    "■ □ □ □ □"};
    for (const char* next : expected) {
        mark = nextProgressMark(mark);
        EXPECT_EQ(mark, next);
    }
}

// Text that is not one of the five marks comes back unchanged, the empty text included.
TEST(ProgressMark, AnyOtherTextStays) {
    EXPECT_EQ(nextProgressMark("■ ■ □ □ □"), "■ ■ □ □ □");
    EXPECT_EQ(nextProgressMark(""), "");
}

}  // namespace
}  // namespace brennix::updater
