/*
 * Tests the text layer. GBK is converted to and from UTF-8 and compared with iconv, with U+FFFD
 * for bytes that cannot be decoded and "?" for characters that cannot be encoded. Numbers are
 * written positionally with 13 or 15 significant digits and read by a leading-decimal rule without
 * exponents, with whole and int forms. Character counting and cutting work on UTF-8 characters,
 * and splitting can keep or drop empty items.
 */
#include "TestSupport.h"
#include "core/Text.h"
#include "support/Utf8Check.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace brennix {
namespace {

using test::isValidUtf8;

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD

TEST(Gbk, RoundTripsAgainstIconv) {
    // Mixes ASCII, CJK text, brackets and full-width punctuation, so both single-byte and
    // double-byte forms are exercised.
    const std::string utf8 = "保存配置 [对号配置] h0=脚本一 消息日志超过500行自动清空 ￥€，ABC";
    const std::string gbk = test::gbkByIconv(utf8);
    ASSERT_FALSE(gbk.empty());
    EXPECT_EQ(gbkToUtf8(gbk), utf8);
    EXPECT_EQ(utf8ToGbk(utf8), gbk);
}

TEST(Gbk, KnownByteSequences) {
    // Fixed bytes pin the conversion without relying on iconv.
    EXPECT_EQ(utf8ToGbk("对号配置"), "\xB6\xD4\xBA\xC5\xC5\xE4\xD6\xC3");
    EXPECT_EQ(gbkToUtf8("\xB1\xA3\xB4\xE6"), "保存");
    // Trail bytes in the ASCII range are part of the character, not letters.
    EXPECT_EQ(gbkToUtf8("\x81\x41|\x81\x61"), "丄|乤");
    EXPECT_EQ(gbkToUtf8("plain ascii"), "plain ascii");
}

TEST(Gbk, UndecodableBytesBecomeReplacementCharacters) {
    struct Case {
        std::string gbk, utf8;
    };
    const Case cases[] = {
        {"\x81", kReplacement},                // lead byte cut off at the end
        {"a\xFFz", "a" + kReplacement + "z"},  // 0xFF is never a GBK byte
        {"\x81\x20x", kReplacement + " x"},    // lead byte before a space
        {"\xB1\xA3\xFF\xB4\xE6", "保" + kReplacement + "存"},
    };
    for (const auto& c : cases) EXPECT_EQ(gbkToUtf8(c.gbk), c.utf8);
}

// All 128 × 256 = 32768 pairs of a high lead byte and any trail byte, 65536 bytes in all. Whatever
// mix is decodable, the output must be valid UTF-8 and contain at least one replacement character.
// Converting it back to GBK and again to UTF-8 must stay valid too.
TEST(Gbk, EveryTwoByteSequenceDecodesToValidUtf8) {
    std::string all;
    for (int first = 0x80; first <= 0xFF; ++first)
        for (int second = 0; second <= 0xFF; ++second) {
            all += static_cast<char>(first);
            all += static_cast<char>(second);
        }
    const std::string utf8 = gbkToUtf8(all);
    EXPECT_TRUE(isValidUtf8(utf8));
    EXPECT_NE(utf8.find(kReplacement), std::string::npos);
    EXPECT_TRUE(isValidUtf8(gbkToUtf8(utf8ToGbk(utf8))));
}

TEST(Gbk, UnencodableCharactersBecomeQuestionMarks) {
    EXPECT_EQ(utf8ToGbk("a\xF0\x9F\x98\x80z"), "a?z");  // an emoji has no GBK form
    EXPECT_EQ(utf8ToGbk("a\xFFz"), "a?z");              // not UTF-8 at all
    EXPECT_EQ(utf8ToGbk("对\xE4\xB8"), "\xB6\xD4?");    // character cut off at the end
}

// formatNumber keeps 13 significant digits and formatNumber15 keeps 15. 9999999999999.5 shows the
// difference: at 13 digits it rounds up to 10000000000000, while at 15 it keeps its half.
TEST(NumberForm, ThirteenSignificantDigitsWithoutTrailingZeros) {
    struct Case {
        double value;
        const char* text13;
        const char* text15;
    };
    const Case cases[] = {
        {1.0 / 3, "0.3333333333333", "0.333333333333333"},
        {2.0 / 3, "0.6666666666667", "0.666666666666667"},
        {0.1 + 0.2, "0.3", "0.3"},
        {2.5, "2.5", "2.5"},
        {100, "100", "100"},
        {-1234.5, "-1234.5", "-1234.5"},
        {-0.0, "0", "0"},
        {500000000, "500000000", "500000000"},
        // Large and tiny values stay positional: the reading rule knows no exponent.
        {1e13, "10000000000000", "10000000000000"},
        {9999999999999.5, "10000000000000", "9999999999999.5"},
        {1e15, "1000000000000000", "1000000000000000"},
        {123456789012345678.0, "123456789012300000", "123456789012346000"},
        {-2e20, "-200000000000000000000", "-200000000000000000000"},
        {0.00001, "0.00001", "0.00001"},
        {-2.5e-7, "-0.00000025", "-0.00000025"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatNumber(c.value), c.text13) << c.value;
        EXPECT_EQ(formatNumber15(c.value), c.text15) << c.value;
    }
}

// "%.12e" gives one digit before the point and twelve after, thirteen in all, so reading
// formatNumber's text back must equal the value rounded to 13 digits. This holds across exponents
// from -9 to 20, for both signs and for repeating fractions.
TEST(NumberForm, EveryWrittenValueReadsBack) {
    for (int exponent = -9; exponent <= 20; ++exponent)
        for (double mantissa : {1.0, 1.0 / 7, -3.25, 9.87654321987654}) {
            const double value = mantissa * std::pow(10.0, exponent);
            char rounded[64];
            std::snprintf(rounded, sizeof rounded, "%.12e", value);
            EXPECT_EQ(readNumber(formatNumber(value)), std::strtod(rounded, nullptr))
                << formatNumber(value);
        }
}

// Leading spaces are skipped, then an optional sign, digits and one point are read; anything else
// ends the number. "1e5" reads as 1, full-width digits read as 0, and "-0.0" gives positive zero.
// 400 nines overflow to infinity.
TEST(ReadingRule, TakesTheLeadingDecimalNumber) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"12abc", 12},
        {"-3.5x", -3.5},
        {".5", 0.5},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {".", 0},
        {"+4", 4},
        {"-.5", -0.5},
        {"  7", 7},
        {"3.14.15", 3.14},
        {"1e5", 1},
        {"5-10", 5},
        {"１２", 0},
        {"0030", 30},
        {"99999999999999999999", 1e20},
        {"5.", 5},
        {"-0", 0},
        {"-0.0", 0},
        {"999999999999999", 999999999999999},
        {"1234567890123456789", 1234567890123456789.0},
        {"0.1", 0.1},
    };
    for (const auto& c : cases) EXPECT_EQ(readNumber(c.text), c.value) << '"' << c.text << '"';
    EXPECT_FALSE(std::signbit(readNumber("-0.0")));
    EXPECT_TRUE(std::isinf(readNumber(std::string(400, '9'))));
}

// The fraction is truncated toward zero, and the result is wider than int, as 100000000001 shows.
TEST(ReadingRule, WholeNumbersTruncateTowardZero) {
    EXPECT_EQ(readWhole("3.9"), 3);
    EXPECT_EQ(readWhole("-3.9"), -3);
    EXPECT_EQ(readWhole("12abc"), 12);
    EXPECT_EQ(readWhole("x"), 0);
    EXPECT_EQ(readWhole("100000000001"), 100000000001LL);
}

// Counts and cuts whole UTF-8 characters: "对号ab" has four. Asking for more characters than exist
// returns the whole text.
TEST(Characters, CountsAndCutsCharactersNotBytes) {
    EXPECT_EQ(charCount("对号ab"), 4u);
    EXPECT_EQ(firstChars("对号配置", 2), "对号");
    EXPECT_EQ(firstChars("a对b", 2), "a对");
    EXPECT_EQ(firstChars("对号", 0), "");
    EXPECT_EQ(firstChars("对号", 9), "对号");
    EXPECT_EQ(firstChars("a\xE4", 5), "a\xE4");  // a cut-off character is kept, not overrun
}

// splitText keeps the empty items between and after separators; splitNonEmpty drops them.
// replaceAll replaces the literal text "\r\n" with a real line break.
TEST(Splitting, KeepsOrDropsEmptyItems) {
    EXPECT_EQ(splitText("1||2|", "|"), (std::vector<std::string>{"1", "", "2", ""}));
    EXPECT_EQ(splitNonEmpty("/1|2|3//4|5|6/", "/"), (std::vector<std::string>{"1|2|3", "4|5|6"}));
    EXPECT_EQ(replaceAll("a\\r\\nb", "\\r\\n", "\r\n"), "a\r\nb");
    EXPECT_TRUE(equalsIgnoreCase("Setting", "sETTING"));
    EXPECT_FALSE(equalsIgnoreCase("set", "setting"));
}

}  // namespace
}  // namespace brennix

// Values beyond the int range clamp to INT_MAX or INT_MIN, and the fraction and any trailing text
// are dropped.
TEST(ReadingRule, ReadIntClampsToTheIntRange) {
    EXPECT_EQ(brennix::readInt("99999999999999"), INT_MAX);
    EXPECT_EQ(brennix::readInt("-99999999999999"), INT_MIN);
    EXPECT_EQ(brennix::readInt("42.9x"), 42);
    EXPECT_EQ(brennix::readInt(""), 0);
}
