// Outside text made printable: what a terminal, a log pane, a CSV cell or a notification
// would otherwise take as a command or a line of its own.

#include "core/Text.h"

namespace brennix {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
constexpr char kEsc = '\x1B';

bool within(unsigned char c, unsigned char low, unsigned char high) {
    return c >= low && c <= high;
}

// The length of the valid UTF-8 sequence at `i` (shortest form, no surrogates, at most
// U+10FFFF) with its code point, or 0 when the bytes there are not one.
std::size_t sequenceAt(std::string_view text, std::size_t i, char32_t& code) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    if (within(lead, 0xC2, 0xDF))
        length = 2, code = lead & 0x1F, min = 0x80;
    else if (within(lead, 0xE0, 0xEF))
        length = 3, code = lead & 0x0F, min = 0x800;
    else if (within(lead, 0xF0, 0xF4))
        length = 4, code = lead & 0x07, min = 0x10000;
    else
        return 0;
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(text[i + k]);
        if ((c & 0xC0) != 0x80) return 0;
        code = (code << 6) | (c & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool isLineSeparator(char32_t code) { return code == 0x2028 || code == 0x2029; }

// The ESC form of a C1 introducer (CSI, OSC, DCS, SOS, PM, APC); 0 for any other code.
char escFormOf(char32_t code) {
    switch (code) {
        case 0x9B: return '[';
        case 0x9D: return ']';
        case 0x90: return 'P';
        case 0x98: return 'X';
        case 0x9E: return '^';
        case 0x9F: return '_';
        default: return 0;
    }
}

bool opensString(char kind) {
    return kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_';
}

// A control string runs to BEL or ST (ESC \ or U+009C), both taken along. Another ESC
// ends it without being taken: it starts a sequence of its own. Unterminated, it runs to
// the end of the text.
std::size_t controlStringEnd(std::string_view text, std::size_t i) {
    for (; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool next = i + 1 < text.size();
        if (c == 0x07) return i + 1;
        if (c == kEsc) return next && text[i + 1] == '\\' ? i + 2 : i;
        if (c == 0xC2 && next && static_cast<unsigned char>(text[i + 1]) == 0x9C) return i + 2;
    }
    return text.size();
}

// The end of the escape sequence whose introducer `kind` (the byte after ESC, or the ESC
// form of a C1 introducer) ends at `i`.
std::size_t sequenceEnd(char kind, std::string_view text, std::size_t i) {
    auto skip = [&](unsigned char low, unsigned char high) {
        while (i < text.size() && within(static_cast<unsigned char>(text[i]), low, high)) ++i;
    };
    auto takeFinal = [&](unsigned char low) {
        if (i < text.size() && within(static_cast<unsigned char>(text[i]), low, 0x7E)) ++i;
    };
    if (kind == '[') {  // parameters and intermediates, then the final byte
        skip(0x20, 0x3F);
        takeFinal(0x40);
    } else if (opensString(kind)) {
        i = controlStringEnd(text, i);
    } else if (within(static_cast<unsigned char>(kind), 0x20, 0x2F)) {
        skip(0x20, 0x2F);
        takeFinal(0x30);
    }
    return i;  // any other kind: a two-byte sequence, whole already
}

// Where the text first needs a change, or npos when it is printable as it is.
std::size_t firstUnprintable(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (within(c, 0x20, 0x7E) || c == '\t') {
            ++i;
            continue;
        }
        if (c < 0x80) return i;
        char32_t code = 0;
        const std::size_t length = sequenceAt(text, i, code);
        if (length == 0 || code <= 0x9F || isLineSeparator(code)) return i;
        i += length;
    }
    return std::string_view::npos;
}

void appendPrintable(std::string_view text, std::size_t i, std::string& out) {
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (within(c, 0x20, 0x7E) || c == '\t') {
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\r' || c == '\n') {
            out += ' ';
            i += c == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        } else if (c == kEsc) {
            out += kReplacement;
            const bool introduced =
                i + 1 < text.size() && within(static_cast<unsigned char>(text[i + 1]), 0x20, 0x7E);
            i = introduced ? sequenceEnd(text[i + 1], text, i + 2) : i + 1;
        } else if (c < 0x80) {
            out += kReplacement;
            ++i;
        } else {
            char32_t code = 0;
            const std::size_t length = sequenceAt(text, i, code);
            if (length == 0) {
                out += kReplacement;
                ++i;
            } else if (isLineSeparator(code)) {
                out += ' ';
                i += length;
            } else if (code <= 0x9F) {
                out += kReplacement;
                const char kind = escFormOf(code);
                i = kind ? sequenceEnd(kind, text, i + length) : i + length;
            } else {
                out.append(text, i, length);
                i += length;
            }
        }
    }
}

}  // namespace

namespace {

std::string printableFrom(std::string_view text, std::size_t first) {
    std::string out;
    out.reserve(text.size() + 8);
    out.append(text, 0, first);
    appendPrintable(text, first, out);
    return out;
}

}  // namespace

std::string printableText(std::string_view text) {
    const std::size_t first = firstUnprintable(text);
    return first == std::string_view::npos ? std::string(text) : printableFrom(text, first);
}

void makePrintable(std::string& text) {
    const std::size_t first = firstUnprintable(text);
    if (first != std::string_view::npos) text = printableFrom(text, first);
}

bool isIssueText(std::string_view text) {
    if (text.empty() || text.size() > 18) return false;
    bool aboveZero = false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        aboveZero = aboveZero || c != '0';
    }
    return aboveZero;
}

}  // namespace brennix
