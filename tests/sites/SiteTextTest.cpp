/*
 * Checks the text helpers the site adapters parse pages with: cutting between markers, a
 * forward-only PageCursor that counts positions in GBK bytes, GBK and UTF-8 page decoding, number
 * grouping, base64, form encoding, random digits and the China-time timestamp. Each test feeds
 * literal inputs and compares exact outputs, so a changed rule in SiteText shows up as a failing
 * case here. The cursor tests chain calls on one cursor, so each expected rest depends on every
 * earlier step. ZoneScope changes the process's TZ for the timestamp test and restores it when it
 * leaves scope.
 */
#include "core/Text.h"
#include "sites/SiteText.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace brennix {
namespace {

// textBetween takes the first start marker and the first end after it; if either marker is
// missing, or nothing lies between them, the result is empty.
TEST(SiteText, TextBetweenTakesTheFirstPair) {
    struct Case {
        const char *source, *start, *end, *result;
    } cases[] = {
        {"x[y]z", "[", "]", "y"},
        {"x[y]z", "(", "]", ""},
        {"x[y]z", "[", ")", ""},
        {"a]b[c]d[e]", "[", "]", "c"},  // the end marker counts only after the start
        {"<b>一</b><b>二</b>", "<b>", "</b>", "一"},
        {"[]", "[", "]", ""},
        {"", "[", "]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        std::string source = c.source;
        EXPECT_EQ(textBetween(source, c.start, c.end), c.result);
        // The source is a std::string and must come back unchanged, so textBetween may not cut its
        // argument.
        EXPECT_EQ(source, c.source);
    }
}

TEST(SiteText, PageCursorWalksForwardThroughAPage) {
    const std::string text = "<tr><td>101</td><td>5</td></tr><tr><td>100</td><td>9</td></tr>";
    PageCursor page(text);
    std::vector<std::string> cells;
    // The walk stops at the first empty value, so a real empty cell would end it early; after "9"
    // no "<td>" is left, and between gives empty.
    for (std::string_view cell; !(cell = page.between("<td>", "</td>")).empty();)
        cells.emplace_back(cell);
    EXPECT_EQ(cells, (std::vector<std::string>{"101", "5", "100", "9"}));
    EXPECT_EQ(page.rest(), "9</td></tr>");  // the value read stays: the next cut starts there
}

TEST(SiteText, PageCursorWithoutTheEndStillMovesPastTheStart) {
    const std::string text = "a]b[c";
    PageCursor page(text);
    // The start is found but no end follows it, so the value is empty, yet the cursor has moved
    // past "[" to "c".
    EXPECT_EQ(page.between("[", "]"), "");
    EXPECT_EQ(page.rest(), "c");
    EXPECT_EQ(page.between("(", ")"), "");  // no start: the cursor stays
    EXPECT_EQ(page.rest(), "c");
    // upTo with an absent marker also leaves the cursor where it was.
    EXPECT_EQ(page.upTo("]"), "");
    EXPECT_EQ(page.rest(), "c");
}

TEST(SiteText, PageCursorCutsStepByStep) {
    struct Step {
        const char *start, *end, *value, *rest;
    };
    const std::string text = "a@b@@c@-@d@-@-@e";
    PageCursor page(text);
    // Traced on one cursor: the first cut reads "b" and stays on it; "@-@" is found but "x" is
    // not, so the cursor jumps past it to "d"; an absent start changes nothing; an empty start
    // matches where the cursor stands and reads "-" without moving; an empty end gives an empty
    // value but still moves past the start.
    for (const Step& step : {Step{"@", "@", "b", "b@@c@-@d@-@-@e"},
                             Step{"@-@", "x", "", "d@-@-@e"},
                             Step{"@", "@", "-", "-@-@e"},
                             Step{"absent", "@", "", "-@-@e"},
                             Step{"", "@", "-", "-@-@e"},
                             Step{"-@-@", "", "", "e"}}) {
        SCOPED_TRACE(step.start);
        EXPECT_EQ(page.between(step.start, step.end), step.value);
        EXPECT_EQ(page.rest(), step.rest);
    }
    const std::string coins = "乐豆：1,234<x>乐豆：<";
    PageCursor balance(coins);
    EXPECT_EQ(balance.between("乐豆：", "<"), "1,234");
    // The cursor still stands on "1,234", so upTo reads from there up to ">".
    EXPECT_EQ(balance.upTo(">"), "1,234<x");
    // skipPast reports whether it found the text; the failed second search leaves the cursor where
    // the first one put it.
    EXPECT_TRUE(balance.skipPast("乐豆："));
    EXPECT_FALSE(balance.skipPast("乐豆："));
    EXPECT_EQ(balance.rest(), "<");
}

// Positions counted as the GBK page has them: two bytes a Chinese character.
TEST(SiteText, PageCursorCountsGbkBytes) {
    const std::string text = "前后ab#MARK";
    PageCursor back(text);
    // The three GBK bytes before "#MARK" are "ab" and half of "后", which pulls in all of "后".
    back.backBytesBefore("#MARK", 3);  // half a character: the whole character is taken
    EXPECT_EQ(back.rest(), "后ab#MARK");
    back.skipPast("a");
    back.backBytesBefore("#MARK", 100);  // never behind what was read
    EXPECT_EQ(back.rest(), "b#MARK");
    back.backBytesBefore("absent", 1);
    EXPECT_EQ(back.rest(), "b#MARK");
    EXPECT_TRUE(back.holds("#MARK"));
    // endAt cuts the text off from "MARK" on, and later searches such as holds see only what is
    // left.
    back.endAt("MARK");
    EXPECT_EQ(back.rest(), "b#");
    EXPECT_FALSE(back.holds("#MARK"));

    const std::string cell = "\"> 100金蛋x";
    PageCursor skip(cell);
    // Three bytes skip the quote, the ">" and the space.
    skip.skipGbkBytes(3);
    EXPECT_EQ(skip.rest(), "100金蛋x");
    // Four bytes are "100" plus half of "金", so "金" is skipped whole.
    skip.skipGbkBytes(4);
    EXPECT_EQ(skip.rest(), "蛋x");
    skip.skipGbkBytes(1);  // half a character goes whole
    EXPECT_EQ(skip.rest(), "x");
    // Skipping past the end leaves an empty rest.
    skip.skipGbkBytes(10);
    EXPECT_EQ(skip.rest(), "");
}

TEST(SiteText, GbkCharAtCountsGbkBytes) {
    // "：" is two GBK bytes, so the digits sit at bytes 3, 5 and 7.
    const std::string text = "：3+5+8";
    // Positions count GBK bytes from 1, and a negative position counts back from the last byte.
    // The text is 7 bytes long, so 8, -8 and 0 fall outside it and give empty.
    EXPECT_EQ(gbkCharAt(text, 3), "3");
    EXPECT_EQ(gbkCharAt(text, 5), "5");
    EXPECT_EQ(gbkCharAt(text, -1), "8");
    EXPECT_EQ(gbkCharAt(text, 1), "：");
    // Either byte of a two-byte character gives the whole character.
    EXPECT_EQ(gbkCharAt(text, 2), "：");
    EXPECT_EQ(gbkCharAt(text, 8), "");
    EXPECT_EQ(gbkCharAt(text, 0), "");
    EXPECT_EQ(gbkCharAt(text, -8), "");
    EXPECT_EQ(gbkCharAt("", -1), "");
}

TEST(SiteText, PageTextStopsAtTheFirstZeroByte) {
    // The page arrives as GBK with junk after a zero byte; pageText returns UTF-8 up to that byte,
    // and utf8PageText cuts in the same way.
    std::string gbk = utf8ToGbk("开奖结果") + std::string("\0garbage", 8);
    EXPECT_EQ(pageText(gbk), "开奖结果");
    EXPECT_EQ(utf8PageText(std::string("ok\0no", 5)), "ok");
}

TEST(SiteText, Utf8PageTextReplacesInvalidSequences) {
    const std::string bad = "\xEF\xBF\xBD";
    // Valid sequences pass unchanged. Each byte of a rejected sequence becomes its own copy of
    // `bad`, and decoding resumes at the next byte, as the trailing "x" shows.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"中文", "中文"},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},               // four bytes
        {"a\xC0\xAF", "a" + bad + bad},                         // overlong "/"
        {"\xED\xA0\x80", bad + bad + bad},                      // a surrogate
        {"\xF8\x88\x80\x80\x80", bad + bad + bad + bad + bad},  // no five-byte forms
        {"\xF5\x80\x80\x80", bad + bad + bad + bad},            // beyond U+10FFFF
        {"\xE4\xB8", bad + bad},                                // cut short
        {"\x80x", bad + "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8PageText(c.in), c.out);
    }
}

TEST(SiteText, GroupThousands) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"", ""},
        {"1", "1"},
        {"100", "100"},
        {"1234", "1,234"},
        {"12345", "12,345"},
        {"123456", "123,456"},
        {"1000000", "1,000,000"},
        {"12345678", "12,345,678"},
    };
    // Commas go every three digits from the right. formattedAmount also writes the comma as "%2C"
    // for form bodies, and a number under 1000 gets none.
    for (const Case& c : cases) EXPECT_EQ(groupThousands(c.in), c.out) << c.in;
    EXPECT_EQ(formattedAmount("12345"), "12%2C345");
    EXPECT_EQ(formattedAmount("999"), "999");
}

TEST(SiteText, DigitsOnly) {
    EXPECT_EQ(digitsOnly("余额：1,234,567 豆"), "1234567");
    EXPECT_EQ(digitsOnly("no digits"), "");
}

TEST(SiteText, Base64Decode) {
    // Line breaks and spaces inside the input are skipped, and "=" padding shortens the output.
    EXPECT_EQ(base64Decode("aGVs\r\nbG8g d29y bGQ=", false), "hello world");
    EXPECT_EQ(base64Decode("TWE=", false), "Ma");
    EXPECT_EQ(base64Decode("TQ==", false), "M");
    // The second argument decides whether zero bytes decoded at the end are kept: false keeps
    // both, true leaves only "a".
    EXPECT_EQ(base64Decode("YQAA", false), std::string("a\0\0", 3));
    EXPECT_EQ(base64Decode("YQAA", true), "a");
    EXPECT_EQ(base64Decode("", true), "");
    // GBK conversion leaves ASCII unchanged, so this is the same base64 text.
    EXPECT_EQ(base64Decode(utf8ToGbk("5byA5aWW"), false), "开奖");
}

TEST(SiteText, KeptEndsDropsCharactersAndKeepsTheEndsOfALongText) {
    // keptEnds drops every character listed in the second argument. When more than head plus tail
    // characters remain, it keeps only the first head and the last tail ones; "358" is exactly 2 +
    // 1 and stays whole.
    EXPECT_EQ(keptEnds("3 + 5 + 8 ", "+ ", 2, 1), "358");
    EXPECT_EQ(keptEnds("1+2", "+ ", 2, 1), "12");
    EXPECT_EQ(keptEnds("", "+ ", 2, 1), "");
    EXPECT_EQ(keptEnds("+ + ", "+ ", 2, 1), "");
    // 1002 digits remain after dropping "+" and space, so only "94" and "7" survive.
    EXPECT_EQ(keptEnds("9" + std::string(1000, '4') + "+7 ", "+ ", 2, 1), "947");
    // Counts are in characters, so a Chinese character is kept whole as head or tail.
    EXPECT_EQ(keptEnds("乐 1 2 乐", " ", 1, 1), "乐乐");
    EXPECT_EQ(keptEnds("ab乐", "", 5, 1), "ab乐");
}

TEST(SiteText, RemoveAndReplace) {
    EXPECT_EQ(removeAll("a,b,,c", ","), "abc");
    // Matching ignores case, so "<B>" goes; "</b>" is not the pattern and stays.
    EXPECT_EQ(removeAllNoCase("<B>x</b>", "<b>"), "x</b>");
    EXPECT_EQ(replaceAllNoCase("GAME.host.Game", "game", "old"), "old.host.old");
    // An empty pattern leaves the text as it is.
    EXPECT_EQ(replaceAllNoCase("abc", "", "x"), "abc");
}

TEST(SiteText, FormValueEncodesGbkBytes) {
    // Letters, digits and "*-._" stay and a space becomes "+". Every other byte is written as "%"
    // and two uppercase hex digits, and a Chinese character is first turned into its two GBK
    // bytes.
    EXPECT_EQ(formValue("abcXYZ019*-._"), "abcXYZ019*-._");
    EXPECT_EQ(formValue("a b"), "a+b");
    EXPECT_EQ(formValue("p&w=d+%"), "p%26w%3Dd%2B%25");
    EXPECT_EQ(formValue("me@site"), "me%40site");
    EXPECT_EQ(formValue("测"), "%B2%E2");
    EXPECT_EQ(formValue("/~"), "%2F%7E");
}

TEST(SiteText, RandomDigitsAndRange) {
    // Counts include zero; each result must have exactly count characters, all of them digits.
    for (int count : {0, 1, 8, 17}) {
        std::string digits = randomDigits(count);
        EXPECT_EQ(digits.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(digitsOnly(digits), digits);
    }
    bool low = false, high = false;
    // randomBetween includes both ends, and 1000 draws from three values should reach each end.
    for (int i = 0; i < 1000; ++i) {
        int n = randomBetween(3, 5);
        ASSERT_GE(n, 3);
        ASSERT_LE(n, 5);
        low |= n == 3;
        high |= n == 5;
    }
    EXPECT_TRUE(low && high);
}

// Sets TZ for one test and puts the old zone back.
class ZoneScope {
  public:
    // The old value is copied into m_old because a pointer from getenv may not survive the setenv
    // that follows; m_had tells an unset TZ from one that was set. tzset makes the C library
    // reread TZ.
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old, m_had = true;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    // Unsets TZ when there was none before, so the process's zone returns to what it was.
    ~ZoneScope() {
        if (m_had)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

  private:
    std::string m_old;
    bool m_had = false;
};

// Milliseconds since the Unix epoch from the system clock, the same scale as the 13-digit stamp.
long long unixMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TEST(SiteText, TimestampIsUnixTimeOnChinaTime) {
    {
        // In POSIX TZ syntax "CST-8" is eight hours east of UTC, so the local clock is China's,
        // and the stamp must fall between the two clock readings taken around it.
        ZoneScope china("CST-8");
        long long before = unixMillis();
        std::string stamp = timestampText(false);
        long long after = unixMillis();
        ASSERT_EQ(stamp.size(), 13u);
        EXPECT_EQ(digitsOnly(stamp), stamp);
        EXPECT_GE(std::stoll(stamp), before);
        EXPECT_LE(std::stoll(stamp), after);
        // With true the stamp is in seconds: 10 digits, within one second of before / 1000.
        std::string seconds = timestampText(true);
        ASSERT_EQ(seconds.size(), 10u);
        EXPECT_NEAR(std::stoll(seconds), before / 1000, 1);
    }
    {
        // On UTC the local clock is eight hours behind China's.
        ZoneScope utc("UTC0");
        long long stamp = std::stoll(timestampText(false));
        // Eight hours is 28,800,000 ms; a second of slack covers the time between the two
        // readings.
        EXPECT_NEAR(stamp, unixMillis() - 8LL * 3600 * 1000, 1000);
    }
}

}  // namespace
}  // namespace brennix
