#include "core/Text.h"
#include "sites/SiteText.h"

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace brennix {
namespace {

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
        EXPECT_EQ(source, c.source);
    }
}

TEST(SiteText, CutBetweenWalksForwardThroughAPage) {
    std::string page = "<tr><td>101</td><td>5</td></tr><tr><td>100</td><td>9</td></tr>";
    std::vector<std::string> cells;
    for (std::string cell; !(cell = cutBetween(page, "<td>", "</td>")).empty();)
        cells.push_back(cell);
    EXPECT_EQ(cells, (std::vector<std::string>{"101", "5", "100", "9"}));
    EXPECT_EQ(page, "9</td></tr>");
}

TEST(SiteText, CutBetweenWithoutTheEndStillCutsAfterTheStart) {
    std::string source = "a]b[c";
    EXPECT_EQ(cutBetween(source, "[", "]"), "");
    EXPECT_EQ(source, "c");
    std::string untouched = "abc";
    EXPECT_EQ(cutBetween(untouched, "[", "]"), "");
    EXPECT_EQ(untouched, "abc");
}

TEST(SiteText, CutAfterAndCutBytesBefore) {
    std::string source = "head<!--m-->tail";
    cutAfter(source, "<!--m-->");
    EXPECT_EQ(source, "tail");
    cutAfter(source, "absent");
    EXPECT_EQ(source, "tail");

    // Chinese characters count two bytes each, as the GBK page has them.
    std::string page = "0123开奖ab#MARK";
    std::string cut = page;
    cutBytesBefore(cut, "#MARK", 6);
    EXPECT_EQ(cut, "开奖ab#MARK");
    cut = page;
    cutBytesBefore(cut, "#MARK", 3);  // half a character: the whole character stays
    EXPECT_EQ(cut, "奖ab#MARK");
    cut = page;
    cutBytesBefore(cut, "#MARK", 100);
    EXPECT_EQ(cut, page);
    cut = page;
    cutBytesBefore(cut, "absent", 2);
    EXPECT_EQ(cut, page);
}

// The cursor cuts as the erasing cuts do, step by step, on the same pages.
TEST(SiteText, PageCursorCutsAsTheErasingCutsDo) {
    const std::string pages[] = {
        "<td>1</td><td>22</td><td>3",
        "a@b@@c@-@d@-@-@e",
        "乐豆：1,234<x>乐豆：<",
        "",
        "no markers at all",
    };
    for (const std::string& text : pages) {
        SCOPED_TRACE(text);
        std::string erased = text;
        PageCursor cursor(text);
        for (const auto& [start, end] : {std::pair<const char*, const char*>{"<td>", "</td>"},
                                         {"@", "@"},
                                         {"乐豆：", "<"},
                                         {"@-@", "x"},
                                         {"<td>", "<"},
                                         {"", "@"},
                                         {"<td>", "</td>"}}) {
            EXPECT_EQ(cursor.between(start, end), cutBetween(erased, start, end));
            EXPECT_EQ(cursor.rest(), erased);
        }
        std::string after = text;
        PageCursor skipping(text);
        for (const char* marker : {"@", "@-@", "absent", "<"}) {
            cutAfter(after, marker);
            skipping.skipPast(marker);
            EXPECT_EQ(skipping.rest(), after);
        }
    }
    // Back before a marker, never behind what was read; GBK counts two bytes a character.
    const std::string text = "前后ab#MARK";
    PageCursor back(text);
    back.backBytesBefore("#MARK", 3);
    EXPECT_EQ(back.rest(), "后ab#MARK");
    back.skipPast("a");
    back.backBytesBefore("#MARK", 100);
    EXPECT_EQ(back.rest(), "b#MARK");
    EXPECT_TRUE(back.holds("#MARK"));
    back.endAt("MARK");
    EXPECT_EQ(back.rest(), "b#");
    EXPECT_FALSE(back.holds("#MARK"));
}

TEST(SiteText, PageTextStopsAtTheFirstZeroByte) {
    std::string gbk = utf8ToGbk("开奖结果") + std::string("\0garbage", 8);
    EXPECT_EQ(pageText(gbk), "开奖结果");
    EXPECT_EQ(utf8PageText(std::string("ok\0no", 5)), "ok");
}

TEST(SiteText, Utf8PageTextReplacesInvalidSequences) {
    const std::string bad = "\xEF\xBF\xBD";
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
    for (const Case& c : cases) EXPECT_EQ(groupThousands(c.in), c.out) << c.in;
    EXPECT_EQ(formattedAmount("12345"), "12%2C345");
    EXPECT_EQ(formattedAmount("999"), "999");
}

TEST(SiteText, DigitsOnly) {
    EXPECT_EQ(digitsOnly("余额：1,234,567 豆"), "1234567");
    EXPECT_EQ(digitsOnly("no digits"), "");
}

TEST(SiteText, Base64Decode) {
    EXPECT_EQ(base64Decode("aGVs\r\nbG8g d29y bGQ=", false), "hello world");
    EXPECT_EQ(base64Decode("TWE=", false), "Ma");
    EXPECT_EQ(base64Decode("TQ==", false), "M");
    EXPECT_EQ(base64Decode("YQAA", false), std::string("a\0\0", 3));
    EXPECT_EQ(base64Decode("YQAA", true), "a");
    EXPECT_EQ(base64Decode("", true), "");
    EXPECT_EQ(base64Decode(utf8ToGbk("5byA5aWW"), false), "开奖");
}

TEST(SiteText, CharAtCountsCharacters) {
    EXPECT_EQ(charAt("a中c", 1), "a");
    EXPECT_EQ(charAt("a中c", 2), "中");
    EXPECT_EQ(charAt("a中c", -1), "c");
    EXPECT_EQ(charAt("a中c", -3), "a");
    EXPECT_EQ(charAt("a中c", 0), "");
    EXPECT_EQ(charAt("a中c", 4), "");
    EXPECT_EQ(charAt("a中c", -4), "");
    EXPECT_EQ(charAt("", 1), "");
}

TEST(SiteText, RemoveAndReplace) {
    EXPECT_EQ(removeAll("a,b,,c", ","), "abc");
    EXPECT_EQ(removeAllNoCase("<B>x</b>", "<b>"), "x</b>");
    EXPECT_EQ(replaceAllNoCase("GAME.host.Game", "game", "old"), "old.host.old");
    EXPECT_EQ(replaceAllNoCase("abc", "", "x"), "abc");
}

TEST(SiteText, FormValueEncodesGbkBytes) {
    EXPECT_EQ(formValue("abcXYZ019*-._"), "abcXYZ019*-._");
    EXPECT_EQ(formValue("a b"), "a+b");
    EXPECT_EQ(formValue("p&w=d+%"), "p%26w%3Dd%2B%25");
    EXPECT_EQ(formValue("me@site"), "me%40site");
    EXPECT_EQ(formValue("测"), "%B2%E2");
    EXPECT_EQ(formValue("/~"), "%2F%7E");
}

TEST(SiteText, RandomDigitsAndRange) {
    for (int count : {0, 1, 8, 17}) {
        std::string digits = randomDigits(count);
        EXPECT_EQ(digits.size(), static_cast<std::size_t>(count));
        EXPECT_EQ(digitsOnly(digits), digits);
    }
    bool low = false, high = false;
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
    explicit ZoneScope(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old, m_had = true;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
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

long long unixMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

TEST(SiteText, TimestampIsUnixTimeOnChinaTime) {
    {
        ZoneScope china("CST-8");
        long long before = unixMillis();
        std::string stamp = timestampText(false);
        long long after = unixMillis();
        ASSERT_EQ(stamp.size(), 13u);
        EXPECT_EQ(digitsOnly(stamp), stamp);
        EXPECT_GE(std::stoll(stamp), before);
        EXPECT_LE(std::stoll(stamp), after);
        std::string seconds = timestampText(true);
        ASSERT_EQ(seconds.size(), 10u);
        EXPECT_NEAR(std::stoll(seconds), before / 1000, 1);
    }
    {
        // On UTC the local clock is eight hours behind China's.
        ZoneScope utc("UTC0");
        long long stamp = std::stoll(timestampText(false));
        EXPECT_NEAR(stamp, unixMillis() - 8LL * 3600 * 1000, 1000);
    }
}

}  // namespace
}  // namespace brennix
