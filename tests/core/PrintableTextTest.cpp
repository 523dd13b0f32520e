// Outside text made printable: what a terminal would run, or a pane, a CSV file or a
// notification would take as a line of its own, becomes visible instead.

#include "core/Text.h"
#include "support/Utf8Check.h"

#include <gtest/gtest.h>
#include <string>

namespace brennix {
namespace {

const std::string R = "\xEF\xBF\xBD";  // U+FFFD, the visible replacement

// One input with its expected printable form; what names the case in the trace.
struct PrintableCase {
    const char* what;
    std::string in;
    std::string out;
};

// A whole escape or control-string sequence becomes one replacement. Line breaks (CR, LF, CRLF,
// U+2028, U+2029) each become one space, and TAB stays. Each byte that is not valid UTF-8 gets its
// own replacement, so the three-byte encoded surrogate gives three. printableText and the in-place
// makePrintable must agree, and the result must be valid UTF-8.
TEST(PrintableText, ControlsAndWholeEscapeSequencesBecomeOneReplacement) {
    const PrintableCase cases[] = {
        {"plain text and Chinese stay", "余额 1,000 ok", "余额 1,000 ok"},
        {"TAB stays", "a\tb", "a\tb"},
        {"CSI clearing the screen", "5000\x1b[2J", "5000" + R},
        {"CSI with parameters and intermediates", "a\x1b[1;31 qb", "a" + R + "b"},
        {"CSI cut off at the end", "a\x1b[12;", "a" + R},
        {"OSC ending in BEL", "x\x1b]0;owned\x07y", "x" + R + "y"},
        {"OSC ending in ESC \\", "x\x1b]8;;http://evil.cn\x1b\\y", "x" + R + "y"},
        {"OSC ending in C1 ST", "x\x1b]2;t\xC2\x9Cy", "x" + R + "y"},
        {"an unterminated OSC takes the rest", "x\x1b]0;rest of it", "x" + R},
        {"an ESC inside a string starts a sequence of its own", "\x1b]0;t\x1b[2Jz",
         R + R + "z"},
        {"DCS, PM and APC strings", "\x1bPq#0\x1b\\a\x1b^pm\x07" "b\x1b_apc\x07" "c",
         R + "a" + R + "b" + R + "c"},
        {"a character-set sequence", "\x1b(Bok", R + "ok"},
        {"a two-byte sequence", "\x1b" "cok", R + "ok"},
        {"a lone ESC", "a\x1b", "a" + R},
        {"ESC before a non-ASCII character", "\x1b余", R + "余"},
        {"C1 CSI in UTF-8 with its parameters", "a\xC2\x9B" "31mb", "a" + R + "b"},
        {"C1 OSC in UTF-8", "a\xC2\x9D" "0;t\x07" "b", "a" + R + "b"},
        {"other C1 controls", "a\xC2\x85" "b\xC2\x80" "c", "a" + R + "b" + R + "c"},
        {"C0 and DEL", std::string("a\0b\x01" "c\x7F" "d\x08", 8),
         "a" + R + "b" + R + "c" + R + "d" + R},
        {"line breaks become spaces", "1\r\n2\n3\r4", "1 2 3 4"},
        {"Unicode line and paragraph separators", "a\xE2\x80\xA8" "b\xE2\x80\xA9" "c", "a b c"},
        {"bytes that are no UTF-8", "a\xFF\xC3" "b\xED\xA0\x80", "a" + R + R + "b" + R + R + R},
    };
    for (const PrintableCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = printableText(c.in);
        EXPECT_EQ(out, c.out);
        EXPECT_TRUE(test::isValidUtf8(out));
        std::string inPlace = c.in;
        makePrintable(inPlace);
        EXPECT_EQ(inPlace, c.out);
    }
}

// Text with nothing to replace keeps its buffer: the data pointer is compared before and after.
TEST(PrintableText, APrintableTextIsLeftAsItIs) {
    std::string text = "第1001期盈利 1000\t余额 5,000";
    const char* before = text.data();
    makePrintable(text);
    EXPECT_EQ(text, "第1001期盈利 1000\t余额 5,000");
    EXPECT_EQ(text.data(), before);  // not copied
}

// A hostile page's text is megabytes of sequence openers: the work stays linear.
TEST(PrintableText, ManySequenceOpenersCostOnePass) {
    std::string hostile;
    // 200000 pairs make 400000 openers, none of them closed except by the next opener.
    for (int i = 0; i < 200000; ++i) hostile += "\x1b[\x1b]";
    const std::string out = printableText(hostile);
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    EXPECT_EQ(out.size(), 3u * 400000);  // every opener ends the one before: one each
}

// isIssueText takes 1 to 18 digits, not all zero, with leading zeros allowed ("007"). Any other
// character anywhere fails, including a blank, a sign, a dot, an escape sequence or a line break.
TEST(IssueText, OneToEighteenDigitsAboveZero) {
    for (const char* good : {"1", "20261214001", "999999999999999999", "007"})
        EXPECT_TRUE(isIssueText(good)) << good;
    for (const char* bad : {"", "0", "000", "1234567890123456789", "12a", "-5", " 12", "1.5",
                            "12\x1b[2J", "12\n2026"})
        EXPECT_FALSE(isIssueText(bad)) << bad;
}

}  // namespace
}  // namespace brennix
