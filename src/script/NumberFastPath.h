#pragma once
// The reading rule and the number form with a fast path for plain whole numbers, which is
// what sums, positions and most script values are. Results are identical to readNumber and
// formatNumber; only the work differs.

#include "core/Text.h"

#include <cmath>
#include <string>
#include <string_view>

namespace brennix::script {

inline double readValue(std::string_view text) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    const std::size_t start = i;
    long long value = 0;
    while (i < text.size() && i - start < 15 && text[i] >= '0' && text[i] <= '9')
        value = value * 10 + (text[i++] - '0');
    const bool plainWhole =
        i > start && (i == text.size() || (text[i] != '.' && (text[i] < '0' || text[i] > '9')));
    if (!plainWhole) return readNumber(text);
    return negative && value != 0 ? -static_cast<double>(value) : static_cast<double>(value);
}

inline std::string numberText(double value) {
    if (value == std::trunc(value) && std::fabs(value) < 1e13)
        return std::to_string(static_cast<long long>(value));  // "%.13g" of a whole number
    return formatNumber(value);
}

}  // namespace brennix::script
