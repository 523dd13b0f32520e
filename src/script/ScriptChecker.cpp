#include "script/ScriptChecker.h"

#include "core/Text.h"
#include "script/ScriptLimits.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

namespace brennix {
namespace {

constexpr std::string_view kLineBreak = "\r\n";

// An operator with a single space on either side is a style error.
constexpr std::array<std::string_view, 20> kSpacedOperators = {
    "+ ",  " +",  "- ", " -", "* ", " *", "/ ", " /", "% ",  " %",
    "[] ", " []", "= ", " =", "< ", " <", "> ", " >", "<> ", " <>"};

// Words that put numbers on the board; a run starts not executing, so they need a
// condition or "[]" somewhere before them.
constexpr std::array<std::string_view, 3> kBetWords = {"全包", "压", "反选"};

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

bool bracketsUnbalanced(std::string_view line, char open, char close) {
    return std::count(line.begin(), line.end(), open) !=
           std::count(line.begin(), line.end(), close);
}

bool joinerWithoutSpaces(std::string_view line, std::string_view word) {
    const std::string spaced = " " + std::string(word) + " ";
    return contains(line, word) && !contains(line, spaced);
}

// The complaint about one line, without the "错误：第N" prefix; nothing when it is fine.
std::optional<std::string_view> lineProblem(std::string_view line) {
    for (auto spaced : kSpacedOperators) {
        if (contains(line, spaced)) return "行，多余的空格";
    }
    if (bracketsUnbalanced(line, '(', ')') || bracketsUnbalanced(line, '[', ']')) {
        return "行，缺少或多余括号";
    }
    if (joinerWithoutSpaces(line, "并且")) return "行，并且两边缺少空格";
    if (joinerWithoutSpaces(line, "或者")) return "行，或者两边缺少空格";
    return std::nullopt;
}

int lineNumberAt(std::string_view text, std::size_t position) {
    int line = 1;
    for (std::size_t at = text.find(kLineBreak); at < position;
         at = text.find(kLineBreak, at + 2)) {
        ++line;
    }
    return line;
}

// The first bet word that no condition or "[]" precedes, as the line it stands on.
std::optional<int> unguardedBetLine(std::string_view text) {
    for (auto word : kBetWords) {
        const std::size_t at = text.find(word);
        if (at == std::string_view::npos) continue;
        const std::string_view before = text.substr(0, at);
        if (!contains(before, "如果") && !contains(before, "[]")) return lineNumberAt(text, at);
    }
    return std::nullopt;
}

}  // namespace

CheckResult checkScript(std::string_view text, std::string_view file) {
    if (const int overlong = firstOverlongLine(text)) {
        const std::string where = file.empty() ? std::string() : std::string(file) + " ";
        return {"错误：" + where + "第" + std::to_string(overlong) + "行，超过64KB，脚本不会运行",
                overlong};
    }
    const std::vector<std::string> lines = splitText(text, kLineBreak);
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const int number = static_cast<int>(index) + 1;
        if (auto problem = lineProblem(lines[index])) {
            return {"错误：第" + std::to_string(number) + std::string(*problem), number};
        }
        if (number == 1) {
            if (auto betLine = unguardedBetLine(text)) {
                return {std::string(kUnguardedBetMessage), *betLine};
            }
        }
    }
    return {std::string(kNoProblemMessage), 0};
}

}  // namespace brennix
