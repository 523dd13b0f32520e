#pragma once
// The syntax checker of the script editor: finds the first style or bracket problem of a
// betting script and phrases it for the user. It reads the text the way the interpreter
// does (lines split at CR LF) but runs nothing.

#include <string>
#include <string_view>

namespace brennix {

struct CheckResult {
    // The message to show: the first problem, or "没发现错误语法！" when there is none.
    std::string message;
    // The 1-based line the problem is on; 0 when nothing was found. For a bet statement
    // without a preceding condition it is the line of that statement.
    int line = 0;

    bool foundProblem() const { return line != 0; }
};

inline constexpr std::string_view kNoProblemMessage = "没发现错误语法！";
inline constexpr std::string_view kUnguardedBetMessage =
    "错误：因压号类语句前面没有判断语句，默认没有执行，缺少‘[]’强制执行";

// Checks a script given as UTF-8 text with CR LF line ends. A line longer than 64 KiB is
// the first problem of all (the loader refuses such a script), named with `file` when
// given: "错误：FILE 第N行，超过64KB，脚本不会运行".
CheckResult checkScript(std::string_view text, std::string_view file = {});

}  // namespace brennix
