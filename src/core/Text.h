#pragma once
// Text conventions shared by every subsystem: GBK at the edges, UTF-8 inside,
// the reading rule for numbers and the number forms that cells and boxes show.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brennix {

// GBK (code page 936) bytes to UTF-8. A byte sequence that is not valid GBK becomes
// U+FFFD (the replacement character), one per undecodable byte; decoding never fails.
std::string gbkToUtf8(std::string_view gbk);

// UTF-8 to GBK bytes. A character that GBK cannot hold becomes "?"; invalid UTF-8
// bytes become "?" too.
std::string utf8ToGbk(std::string_view utf8);

// The reading rule: the leading decimal number of the text (optional blanks, sign,
// digits, point, fraction). Empty or non-numeric text reads as 0; "-0" reads as 0 too.
double readNumber(std::string_view text);

// readNumber truncated toward zero, for whole-number fields.
long long readWhole(std::string_view text);

// readWhole clamped to the range of int, for counts and windows read from settings.
int readInt(std::string_view text);

// The number form of computed values: at most 13 significant digits, shortest form,
// no trailing zeros, always positional ("0.3333333333333", "1000000000000000",
// "0.00001"): printf "%.13g" without its exponent form, so that readNumber reads every
// written value back. Negative zero is written "0".
std::string formatNumber(double value);

// The 15-digit form that rate texts use (as formatNumber, with 15 significant digits).
std::string formatNumber15(double value);

// Number of characters (not bytes) in a UTF-8 text.
std::size_t charCount(std::string_view utf8);

// The first n characters of a UTF-8 text, cut on character boundaries.
std::string firstChars(std::string_view utf8, std::size_t n);

// Splits on a separator text; keeps empty items.
std::vector<std::string> splitText(std::string_view text, std::string_view separator);

// Splits on a separator text and drops empty items.
std::vector<std::string> splitNonEmpty(std::string_view text, std::string_view separator);

// Blanks (space, tab, CR, LF) removed at both ends.
std::string trimmed(std::string_view text);

// ASCII-only case fold, as Windows compares INI names.
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// Equality byte by byte, without a library call: for the short texts a round compares
// again and again (countdowns, box amounts, names).
inline bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Replaces every occurrence of `from` with `to`.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// Outside text (from a site, a file, the update server) as it may be shown or written: a
// line break (CR LF, CR, LF, U+2028, U+2029) becomes a space; every other control
// character (C0 but TAB, DEL, C1), every whole escape sequence (ESC or a C1 introducer with
// its parameters, or with its string up to BEL or ST) and every byte that is no valid UTF-8
// becomes one U+FFFD. TAB stays. Linear in the text.
std::string printableText(std::string_view text);
// The same in place; a text that is already printable is left untouched (no copy).
void makePrintable(std::string& text);

// An issue number as a site may name one: 1 to 18 digits, above 0.
bool isIssueText(std::string_view text);

}  // namespace brennix
