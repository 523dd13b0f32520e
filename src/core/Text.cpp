#include "core/Text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>

namespace brennix {
namespace {

constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

std::size_t utf8SequenceLength(unsigned char lead);

// Converts with iconv, replacing each unconvertible unit by `replacement`. A unit is one
// byte of GBK input, or one whole character of UTF-8 input.
std::string convert(std::string_view input, const char* to, const char* from,
                    std::string_view replacement, bool utf8Input) {
    std::string out;
    if (input.empty()) return out;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(input);
    out.reserve(input.size() * 3 / 2 + 8);
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char buffer[4096];
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, sizeof buffer - outLeft);
        if (rc != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL (truncated sequence at the end): skip one unit.
        out.append(replacement);
        std::size_t skip = utf8Input ? utf8SequenceLength(static_cast<unsigned char>(*in)) : 1;
        skip = std::min(skip, inLeft);
        in += skip;
        inLeft -= skip;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    return out;
}

std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    return 1;  // a stray continuation byte counts as one character
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Rounds to `digits` significant digits and writes the result as a plain decimal text
// without exponent and without trailing zeros. The form of "%.*g" where that has no
// exponent; where "%.*g" would write one ("1e+15", "1e-05"), the same digits are laid out
// positionally, so that the reading rule (which knows no exponent) reads the value back.
std::string formatWithPrecision(double value, int digits) {
    if (value == 0) return "0";  // negative zero too
    // Whole numbers of up to `digits` digits (coins, counts, countdowns: nearly every value
    // written) come out as their digits; no rounding can touch them.
    if (digits <= 15 && std::abs(value) < kPowersOfTen[static_cast<std::size_t>(digits)] &&
        value == std::trunc(value))
        return std::to_string(static_cast<long long>(value));
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char buffer[64];  // "-d.ddde+XX", the digits exactly as "%.*e" rounds them
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                      digits - 1);
    std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const bool negative = text.front() == '-';
    if (negative) text.remove_prefix(1);
    const std::size_t e = text.find('e');
    std::string mantissa;
    for (char c : text.substr(0, e))
        if (c != '.') mantissa += c;
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
    std::string out = negative ? "-" : "";
    if (exponent < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
        return out;
    }
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (mantissa.size() <= integerDigits)
        return out + mantissa + std::string(integerDigits - mantissa.size(), '0');
    return out + mantissa.substr(0, integerDigits) + "." + mantissa.substr(integerDigits);
}

}  // namespace

std::string gbkToUtf8(std::string_view gbk) {
    // Plain ASCII needs no conversion, which is by far the common case for site pages.
    bool ascii = true;
    for (unsigned char c : gbk) {
        if (c >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) return std::string(gbk);
    return convert(gbk, "UTF-8", "GBK", kReplacementUtf8, false);
}

std::string utf8ToGbk(std::string_view utf8) {
    for (unsigned char c : utf8)
        if (c >= 0x80) return convert(utf8, "GBK", "UTF-8", "?", true);
    return std::string(utf8);
}

double readNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digitsStart = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    std::size_t intDigits = i - digitsStart;
    std::size_t fracDigits = 0;
    if (i < text.size() && text[i] == '.') {
        std::size_t fracStart = ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        fracDigits = i - fracStart;
    }
    if (intDigits + fracDigits == 0) return 0;
    const bool negative = text[start] == '-';
    double value = 0;
    if (fracDigits == 0 && intDigits <= 15) {
        // Whole numbers of up to 15 digits are exact doubles: no parser needed.
        long long whole = 0;
        for (std::size_t d = digitsStart; d < digitsStart + intDigits; ++d)
            whole = whole * 10 + (text[d] - '0');
        value = static_cast<double>(whole);
    } else {
        // from_chars reads "." whatever the process locale says (strtod would not).
        const auto [end, error] =
            std::from_chars(text.data() + digitsStart, text.data() + i, value);
        if (error == std::errc::result_out_of_range) value = HUGE_VAL;
    }
    if (value == 0) return 0.0;  // "-0" reads as 0, not as a negative zero
    return negative ? -value : value;
}

long long readWhole(std::string_view text) {
    double v = readNumber(text);
    if (!(v > -9.2e18 && v < 9.2e18)) return 0;
    return static_cast<long long>(v);  // truncates toward zero
}

int readInt(std::string_view text) {
    return static_cast<int>(std::clamp<long long>(readWhole(text), INT_MIN, INT_MAX));
}

std::string formatNumber(double value) { return formatWithPrecision(value, 13); }

std::string formatNumber15(double value) { return formatWithPrecision(value, 15); }

std::size_t charCount(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < utf8.size(); ++count)
        pos += utf8SequenceLength(static_cast<unsigned char>(utf8[pos]));
    return count;
}

std::string firstChars(std::string_view utf8, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t count = 0; count < n && pos < utf8.size(); ++count)
        pos += utf8SequenceLength(static_cast<unsigned char>(utf8[pos]));
    return std::string(utf8.substr(0, std::min(pos, utf8.size())));
}

std::vector<std::string> splitText(std::string_view text, std::string_view separator) {
    std::vector<std::string> items;
    if (separator.empty()) {
        items.emplace_back(text);
        return items;
    }
    std::size_t start = 0;
    while (true) {
        std::size_t found = text.find(separator, start);
        if (found == std::string_view::npos) {
            items.emplace_back(text.substr(start));
            return items;
        }
        items.emplace_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

std::vector<std::string> splitNonEmpty(std::string_view text, std::string_view separator) {
    std::vector<std::string> items;
    for (auto& item : splitText(text, separator))
        if (!item.empty()) items.push_back(std::move(item));
    return items;
}

std::string trimmed(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    return std::string(text.substr(b, e - b));
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(text);
    std::string out;
    std::size_t start = 0;
    while (true) {
        std::size_t found = text.find(from, start);
        if (found == std::string_view::npos) break;
        out.append(text.substr(start, found - start));
        out.append(to);
        start = found + from.size();
    }
    out.append(text.substr(start));
    return out;
}

}  // namespace brennix
