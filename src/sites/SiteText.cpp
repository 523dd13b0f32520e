/*
 * Text helpers for site pages: page bytes to UTF-8, pieces between markers, GBK byte positions
 * over UTF-8 text, timestamps and random digits, base64, thousands grouping, case-blind
 * replacement and GBK form encoding. Pages are kept as UTF-8 while the sites count offsets in GBK
 * bytes, so backBytesBefore, skipGbkBytes and gbkCharAt translate by counting an ASCII character
 * as one GBK byte and any other as two. PageCursor holds a read position `m_at` over `m_page` and
 * caches one search per marker, so repeated holds and skipPast calls over the same stretch do not
 * rescan; endAt shortens the page and must drop that cache.
 */
#include "sites/SiteText.h"

#include "core/Text.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

namespace brennix {
namespace {

// Page bytes end at the first NUL: whatever follows a zero byte is never decoded.
std::string_view upToZero(std::string_view bytes) {
    std::size_t zero = bytes.find('\0');
    return zero == std::string_view::npos ? bytes : bytes.substr(0, zero);
}

// Length of the valid UTF-8 sequence at the start of `s`, 0 when it is not one.
std::size_t validSequence(std::string_view s) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    // Leads 0x80 to 0xC1 and 0xF5 up give length 0, as no valid sequence starts with them.
    std::size_t length = lead >= 0xF0 && lead <= 0xF4   ? 4
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xC2 && lead <= 0xDF ? 2
                                                        : 0;  // 0xF5.. start nothing
    // A sequence cut off by the end of the text is invalid as well.
    if (length == 0 || s.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    // Byte 1 exists here, since the length is at least 2 and the text holds the whole sequence.
    unsigned second = byte(1);
    if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
    if (lead == 0xED && second > 0x9F) return 0;  // surrogates
    if (lead == 0xF0 && second < 0x90) return 0;  // overlong
    if (lead == 0xF4 && second > 0x8F) return 0;  // beyond U+10FFFF
    return length;
}

bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The GBK bytes of the UTF-8 character that starts with `lead`: an ASCII character is one
// byte, any other two.
std::size_t gbkWidth(char lead) { return static_cast<unsigned char>(lead) < 0x80 ? 1 : 2; }

bool isGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// The fewest whole UTF-8 characters at the front (count > 0) or back (count < 0) of a text
// that hold its first or last |count| GBK bytes: every character is at least one byte.
std::string_view characterWindow(std::string_view text, int count) {
    // Every character holds at least one GBK byte, so |count| characters always cover |count|
    // bytes: count 3 on "a中b" takes all three characters, four GBK bytes, enough to reach byte 3.
    std::size_t characters = static_cast<std::size_t>(std::abs(static_cast<long long>(count)));
    if (count > 0) {
        std::size_t end = 0;
        for (; end < text.size() && characters > 0; --characters) {
            ++end;
            while (end < text.size() && isContinuation(text[end])) ++end;
        }
        return text.substr(0, end);
    }
    // From the back, each step lands on a lead byte by skipping continuation bytes backwards.
    std::size_t start = text.size();
    for (; start > 0 && characters > 0; --characters) {
        --start;
        while (start > 0 && isContinuation(text[start])) --start;
    }
    return text.substr(start);
}

std::mt19937_64& generator() {
    // One engine per thread, seeded once from random_device, so threads never share generator
    // state.
    thread_local std::mt19937_64 engine{std::random_device{}()};
    return engine;
}

char lowerAscii(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::size_t findNoCase(std::string_view text, std::string_view piece, std::size_t from) {
    // An empty piece finds nothing, which also keeps replaceAllNoCase from looping forever on it.
    if (piece.empty()) return std::string_view::npos;
    for (std::size_t i = from; i + piece.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < piece.size() && lowerAscii(text[i + k]) == lowerAscii(piece[k])) ++k;
        if (k == piece.size()) return i;
    }
    return std::string_view::npos;
}

}  // namespace

std::string pageText(std::string_view gbkBytes) { return gbkToUtf8(upToZero(gbkBytes)); }

std::string utf8PageText(std::string_view utf8Bytes) {
    std::string_view rest = upToZero(utf8Bytes);
    std::string out;
    out.reserve(rest.size());
    while (!rest.empty()) {
        std::size_t length = validSequence(rest);
        // An invalid byte becomes one replacement sequence and only that byte is skipped, so the
        // byte after it is tried as a fresh lead.
        if (length == 0) {
            out += "\xEF\xBF\xBD";
            length = 1;
        } else {
            out.append(rest.substr(0, length));
        }
        rest.remove_prefix(length);
    }
    return out;
}

std::string textBetween(std::string_view source, std::string_view start, std::string_view end) {
    std::size_t a = source.find(start);
    if (a == std::string_view::npos) return {};
    a += start.size();
    // `end` is sought only after the end of `start`, so the two cannot overlap; a missing marker
    // on either side gives "".
    std::size_t b = source.find(end, a);
    if (b == std::string_view::npos) return {};
    return std::string(source.substr(a, b - a));
}

// Each marker keeps its last search: a request from a point between that search's start and its
// hit must find the same hit (or nothing, when nothing was found), so it is returned without a
// scan. "tr" sought from 0 and found at 50: from 20 gives 50 at once, from 60 scans again.
std::size_t PageCursor::find(std::string_view marker, std::size_t from) {
    for (Search& search : m_searches) {
        if (search.marker != marker) continue;
        // Nothing lies between the last search's start and what it found.
        if (from >= search.from && (search.found == std::string_view::npos || from <= search.found))
            return search.found;
        search.from = from;
        search.found = m_page.find(marker, from);
        return search.found;
    }
    // A marker seen for the first time adds one entry; the list grows by one per distinct marker.
    m_searches.push_back({std::string(marker), from, m_page.find(marker, from)});
    return m_searches.back().found;
}

std::string_view PageCursor::between(std::string_view start, std::string_view end) {
    // A missing start leaves the cursor where it was; a found start moves it past the start even
    // when `end` is missing.
    if (!skipPast(start)) return {};
    return upTo(end);
}

std::string_view PageCursor::upTo(std::string_view end) {
    const std::size_t b = find(end, m_at);
    if (b == std::string_view::npos) return {};
    // upTo does not move the cursor.
    return m_page.substr(m_at, b - m_at);
}

bool PageCursor::skipPast(std::string_view marker) {
    const std::size_t a = find(marker, m_at);
    if (a == std::string_view::npos) return false;
    m_at = a + marker.size();
    return true;
}

void PageCursor::backBytesBefore(std::string_view marker, std::size_t gbkBytes) {
    const std::size_t at = find(marker, m_at);
    if (at == std::string_view::npos) return;
    // Walk back character by character.
    std::size_t start = at;
    std::size_t counted = 0;
    // The walk stops at `m_at`, so the cursor never moves back past where it stood. A two-byte
    // character crossing the limit is taken whole: 3 bytes back before "X" over "中中X" moves two
    // characters, 4 bytes.
    while (start > m_at && counted < gbkBytes) {
        std::size_t previous = start - 1;
        while (previous > m_at && isContinuation(m_page[previous])) --previous;
        counted += gbkWidth(m_page[previous]);
        start = previous;
    }
    m_at = start;
}

void PageCursor::skipGbkBytes(std::size_t gbkBytes) {
    // The last step may pass the count: skipping 1 byte at "中" moves past the whole character.
    for (std::size_t counted = 0; m_at < m_page.size() && counted < gbkBytes;) {
        counted += gbkWidth(m_page[m_at]);
        ++m_at;
        while (m_at < m_page.size() && isContinuation(m_page[m_at])) ++m_at;
    }
}

bool PageCursor::holds(std::string_view marker) {
    // An empty marker never holds, so a row walk on one reads nothing.
    return !marker.empty() && find(marker, m_at) != std::string_view::npos;
}

void PageCursor::endAt(std::string_view marker) {
    const std::size_t end = find(marker, m_at);
    if (end == std::string_view::npos) return;
    // The page ends where the marker starts, found at or after `m_at`, so the cursor stays inside
    // it.
    m_page = m_page.substr(0, end);
    m_searches.clear();  // what they found may lie beyond the new end
}

std::string timestampText(bool secondsOnly) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is the local zone's offset from UTC; adding it and taking off eight hours gives
    // the true epoch seconds only when the local zone is eight hours ahead of UTC.
    long long sinceBase = static_cast<long long>(seconds) + local.tm_gmtoff - 8 * 3600;
    long long millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::string text = std::to_string(sinceBase);
    // The first ten characters are the seconds.
    if (secondsOnly) return text.substr(0, 10);
    std::string three = std::to_string(millis);
    // The milliseconds are padded to three digits, 7 giving "007", and put after the seconds.
    return text + std::string(3 - three.size(), '0') + three;
}

std::string randomDigits(int count) {
    std::uniform_int_distribution<int> digit(0, 9);
    std::string out;
    for (int i = 0; i < count; ++i) out += static_cast<char>('0' + digit(generator()));
    return out;
}

int randomBetween(int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(generator());
}

// Each character adds six bits to `buffer` and a byte is written once eight bits gather; the first
// '=' ends the input and fewer than eight leftover bits are dropped. "TQ==": T is 19 and Q is 16,
// twelve bits, one byte 0x4D, four bits dropped.
std::string base64Decode(std::string_view text, bool trimZeros) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        if (c == '=') break;
        int v = value(c);
        if (v < 0) continue;  // spaces, line breaks and stray characters
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // Only trailing NUL bytes are removed; zeros inside the text stay.
    if (trimZeros)
        while (!out.empty() && out.back() == '\0') out.pop_back();
    return out;
}

// "1234567" becomes "1,234,567"; fewer than four digits come back unchanged.
std::string groupThousands(std::string_view digits) {
    if (digits.size() < 4) return std::string(digits);
    std::string out;
    // A comma goes before every digit that has a multiple of three digits after it.
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string digitsOnly(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

std::string formattedAmount(std::string_view digits) {
    return replaceAll(groupThousands(digits), ",", "%2C");
}

// `index` counts GBK bytes from 1, or from the end when negative (-1 is the last byte); a position
// on a trail byte gives the whole character holding it. "中a" at index 2: three GBK bytes, `at` 1,
// which falls inside the first two-byte character, so "中".
std::string gbkCharAt(std::string_view text, int index) {
    if (index == 0) return {};
    // Only the characters that can hold the position are converted.
    const std::string bytes = utf8ToGbk(characterWindow(text, index));
    const int size = static_cast<int>(bytes.size());
    const int at = index > 0 ? index - 1 : size + index;
    if (at < 0 || at >= size) return {};
    // Walk whole characters from the start: a lead byte and its trail byte are one.
    int start = 0;
    while (start < size) {
        // A lead byte at the very end, with no trail byte after it, counts as one byte.
        const int length =
            isGbkLeadByte(static_cast<unsigned char>(bytes[static_cast<std::size_t>(start)])) &&
                    start + 1 < size
                ? 2
                : 1;
        if (at < start + length)
            return gbkToUtf8(std::string_view(bytes).substr(static_cast<std::size_t>(start),
                                                            static_cast<std::size_t>(length)));
        start += length;
    }
    return {};
}

// Takes the first `front` and the last `back` characters that are not in `dropped`, passing over
// dropped ones without counting them; the tail never reaches back past where the head stopped, so
// no character is taken twice. "a-b-c-d" with dropped "-", front 1 and back 2 gives "acd".
std::string keptEnds(std::string_view text, std::string_view dropped, std::size_t front,
                     std::size_t back) {
    auto isKept = [&](char c) { return dropped.find(c) == std::string_view::npos; };
    // Every dropped character is ASCII, so a continuation byte always belongs to a kept one.
    std::string head;
    std::size_t at = 0;
    for (std::size_t taken = 0; at < text.size() && taken < front;) {
        std::size_t length = 1;
        while (at + length < text.size() && isContinuation(text[at + length])) ++length;
        if (isKept(text[at])) {
            head.append(text.substr(at, length));
            ++taken;
        }
        at += length;
    }
    std::size_t from = text.size();
    std::string tail;
    for (std::size_t taken = 0; from > at && taken < back;) {
        std::size_t start = from - 1;
        while (start > at && isContinuation(text[start])) --start;
        if (isKept(text[start])) {
            tail.insert(0, text.substr(start, from - start));
            ++taken;
        }
        from = start;
    }
    return head + tail;
}

std::string removeAll(std::string_view text, std::string_view piece) {
    return replaceAll(text, piece, "");
}

std::string removeAllNoCase(std::string_view text, std::string_view piece) {
    return replaceAllNoCase(text, piece, "");
}

std::string replaceAllNoCase(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t at = 0;
    // The search resumes after each hit, so text put in by the replacement is never matched again.
    for (std::size_t hit; (hit = findNoCase(text, from, at)) != std::string_view::npos;) {
        out.append(text.substr(at, hit - at));
        out.append(to);
        at = hit + from.size();
    }
    out.append(text.substr(at));
    return out;
}

// Writes text as a GBK form value: ASCII letters and digits and * - . _ stay as they are, a space
// becomes '+', and every other GBK byte is written as '%' and two upper-case hex digits, so each
// two-byte character takes six characters.
std::string formValue(std::string_view utf8) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : utf8ToGbk(utf8)) {
        // isalnum is kept to bytes below 0x80, so a GBK byte that the locale counts as a letter is
        // still percent-encoded.
        if (std::isalnum(c) && c < 0x80) {
            out += static_cast<char>(c);
        } else if (c == '*' || c == '-' || c == '.' || c == '_') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace brennix
