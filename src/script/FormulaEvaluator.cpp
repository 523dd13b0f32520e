#include "script/FormulaEvaluator.h"

#include <cmath>
#include <vector>

#include "core/Text.h"
#include "script/NumberFastPath.h"

namespace brennix {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits, the point, the five operators and the parentheses take part; every other
// character is dropped. A backslash is dropped like any other character: it has no
// arithmetic meaning, and dropping it keeps the rest of the formula readable.
bool isKept(char c) {
    return isDigit(c) || c == '.' || c == '+' || c == '-' || c == '*' || c == '/' || c == '^' ||
           c == '(' || c == ')';
}

// The end of the number that starts at `from`: an optional sign, then digits and points,
// exactly as written.
std::size_t numberEnd(const std::string& text, std::size_t from) {
    std::size_t i = from;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    while (i < text.size() && (isDigit(text[i]) || text[i] == '.')) ++i;
    return i;
}

// The number form of a value, or false when the value has none: no real value (a
// negative base with a fractional exponent) or beyond the largest number. The number form
// lays out very large and very small magnitudes positionally, so they need no exponent.
bool numberForm(double value, std::string& out) {
    if (!std::isfinite(value)) return false;
    out = script::numberText(value);
    return true;
}

// The start of the left operand of the operator at `op`: right after the nearest
// previous operator of `operators`, where a "-" in the first position is a sign.
std::size_t leftStart(const std::string& text, std::size_t op, std::string_view operators) {
    for (std::size_t j = op; j-- > 0;) {
        const char c = text[j];
        if (c == '-' ? j != 0 && operators.find('-') != std::string_view::npos
                     : operators.find(c) != std::string_view::npos)
            return j + 1;
    }
    return 0;
}

enum class Step { Done, NoValue };

// One binary operation at `op`: reads both operands, computes, writes the value over the
// span from `start` to the end of the right operand.
Step rewrite(std::string& text, std::size_t start, std::size_t op, std::size_t& valueStart) {
    const std::size_t end = numberEnd(text, op + 1);
    const double left = script::readValue(std::string_view(text).substr(start, op - start));
    const double right = script::readValue(std::string_view(text).substr(op + 1, end - op - 1));
    double value = 0;
    switch (text[op]) {
        case '^': value = std::pow(left, right); break;
        case '*': value = left * right; break;
        case '/':
            if (right == 0) return Step::NoValue;
            value = left == 0 ? 0 : left / right;
            break;
        case '+': value = left + right; break;
        default: value = left - right; break;
    }
    std::string form;
    if (!numberForm(value, form)) return Step::NoValue;
    text.replace(start, end - start, form);
    valueStart = start;
    return Step::Done;
}

// Powers, then products: each operator of `pass` taken left to right; the scan resumes
// at the start of the inserted value.
bool rankPass(std::string& text, std::string_view pass, std::string_view previousOperators) {
    std::size_t pos = 0;
    while ((pos = text.find_first_of(pass, pos)) != std::string::npos) {
        const std::size_t start = leftStart(text, pos, previousOperators);
        if (rewrite(text, start, pos, pos) == Step::NoValue) return false;
    }
    return true;
}

// Sums: the first "+" or "-" (a "-" in the first position is a sign) combines everything
// before it with the number after it; then the scan starts again at the front.
bool sumPass(std::string& text) {
    for (;;) {
        std::size_t op = text.find_first_of("+-", 0);
        if (op == 0 && text[0] == '-') op = text.find_first_of("+-", 1);
        if (op == std::string::npos) return true;
        std::size_t ignored = 0;
        if (rewrite(text, 0, op, ignored) == Step::NoValue) return false;
    }
}

// A formula without parentheses, rewritten in place; false when it has no value.
bool evaluateFlat(std::string& text) {
    return rankPass(text, "^", "+-*/") && rankPass(text, "*/", "+-") && sumPass(text);
}

}  // namespace

std::string FormulaEvaluator::evaluate(std::string_view formula) {
    // Dropping the unknown characters first gives the same text as dropping them where
    // the scan meets them: an inserted value never holds one.
    std::string text;
    text.reserve(formula.size());
    for (char c : formula)
        if (isKept(c)) text.push_back(c);

    // Innermost groups first: each ")" closes the most recent "(".
    std::vector<std::size_t> open;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '(') {
            open.push_back(i++);
        } else if (text[i] != ')') {
            ++i;
        } else if (open.empty()) {
            text.erase(i, 1);
        } else {
            const std::size_t from = open.back();
            open.pop_back();
            std::string group = text.substr(from + 1, i - from - 1);
            if (!evaluateFlat(group) || group.empty()) return {};
            text.replace(from, i - from + 1, group);
            i = from + 1;
        }
    }
    while (!open.empty()) {
        text.erase(open.back(), 1);
        open.pop_back();
    }
    if (!evaluateFlat(text)) return {};
    return text;
}

std::string FormulaEvaluator::remainder(std::string_view dividendFormula,
                                        std::string_view divisorText) {
    const double divisor = script::readValue(divisorText);
    if (divisor == 0) return {};
    const double value = std::fmod(script::readValue(evaluate(dividendFormula)), divisor);
    return std::isfinite(value) ? script::numberText(value) : std::string();
}

}  // namespace brennix
