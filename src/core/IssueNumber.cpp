/*
 * Trims spaces, tabs and line breaks from both ends, then accepts only 1 to kMaxIssueDigits
 * decimal digits with a value above 0; issueOrZero turns every rejection into 0.
 */
#include "core/IssueNumber.h"

namespace brennix {

std::optional<long long> readIssue(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
    if (text.empty() || text.size() > kMaxIssueDigits) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');  // 18 digits always fit
    }
    // All-zero digits such as "000" pass the digit loop but are rejected here.
    if (value <= 0) return std::nullopt;
    return value;
}

long long issueOrZero(std::string_view text) { return readIssue(text).value_or(0); }

}  // namespace brennix
