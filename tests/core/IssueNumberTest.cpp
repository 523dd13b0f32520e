/*
 * Tests readIssue and issueOrZero, which accept only issue numbers of 1 to 18 digits above zero.
 */
#include "core/IssueNumber.h"

#include <gtest/gtest.h>

namespace brennix {
namespace {

// Surrounding blanks and line ends are trimmed and leading zeros allowed. Signs, fractions and
// inner blanks fail, as do 19 digits even where the value fits.
TEST(IssueNumber, OneToEighteenDigitsAboveZero) {
    EXPECT_EQ(readIssue("1"), 1);
    EXPECT_EQ(readIssue(" 3001234\r\n"), 3001234);
    EXPECT_EQ(readIssue("999999999999999999"), 999999999999999999);
    EXPECT_EQ(readIssue("000012"), 12);
    for (const char* text : {"", " ", "0", "000", "-5", "+5", "1.5", "1e5", "12a", "1 2",
                             "1234567890123456789", "12345678901234567890", "9000000000000000000"})
        EXPECT_FALSE(readIssue(text).has_value()) << text;
    EXPECT_EQ(issueOrZero("x"), 0);
}

}  // namespace
}  // namespace brennix
