#pragma once
// The one reading of an issue number, wherever it comes from (a site's page, a history file,
// a backtest): 1 to 18 decimal digits, above 0. Anything else is no issue.

#include <optional>
#include <string_view>

namespace brennix {

inline constexpr std::size_t kMaxIssueDigits = 18;

// The issue a text names; spaces, tabs and line-break characters around it are allowed.
std::optional<long long> readIssue(std::string_view text);
// readIssue, with 0 for a text that is no issue.
long long issueOrZero(std::string_view text);

}  // namespace brennix
