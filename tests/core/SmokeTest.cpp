/*
 * Checks that formatNumber keeps thirteen significant digits, drops trailing zeros, and writes
 * negative zero as "0".
 */
#include <gtest/gtest.h>

#include "core/Text.h"

TEST(NumberForm, WritesShortestThirteenDigitForm) {
    EXPECT_EQ(brennix::formatNumber(1.0 / 3), "0.3333333333333");
    EXPECT_EQ(brennix::formatNumber(2.5), "2.5");
    EXPECT_EQ(brennix::formatNumber(-0.0), "0");
}
