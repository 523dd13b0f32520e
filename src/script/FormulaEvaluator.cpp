#include "script/FormulaEvaluator.h"

#include "core/Text.h"
#include "script/NumberFastPath.h"

#include <algorithm>
#include <cmath>
#include <vector>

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
// As printf "%.13g" writes it, a negative zero (-11*0) is "-0", which joins the text
// around it like every value; reading "-0" gives 0 again.
bool numberForm(double value, std::string& out) {
    if (!std::isfinite(value)) return false;
    out = value == 0 && std::signbit(value) ? "-0" : script::numberText(value);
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

// An operand as C reads it: a minus before a zero keeps its sign, so "-0*15" is a negative
// zero like "-11*0" (readers outside the evaluator read "-0" as 0).
double readOperand(std::string_view text) {
    const double value = script::readValue(text);
    const bool signedZero = value == 0 && !text.empty() && text[0] == '-' &&
                            text.find_first_of("0123456789") != std::string_view::npos;
    return signedZero ? -0.0 : value;
}

// The value of one operation in number form; false when it has none.
bool operate(char op, std::string_view leftText, std::string_view rightText, std::string& form) {
    const double left = readOperand(leftText);
    const double right = readOperand(rightText);
    double value = 0;
    switch (op) {
        case '^':
            value = std::pow(left, right);
            break;
        case '*':
            value = left * right;
            break;
        case '/':
            if (right == 0) return false;
            value = left == 0 ? 0 : left / right;
            break;
        case '+':
            value = left + right;
            break;
        default:
            value = left - right;
            break;
    }
    return numberForm(value, form);
}

// Powers, then products: each operator of `pass` taken left to right, its span from the
// left operand to the end of the right operand rewritten by the value, the scan resuming
// at the start of the inserted value. The inserted value holds no operator of the pass,
// so the text before the scan position is final for the pass and is built up in `out`:
// each operator costs only its own operands.
bool rankPass(std::string& text, std::string_view pass, std::string_view previousOperators) {
    if (text.find_first_of(pass) == std::string::npos) return true;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (pass.find(c) == std::string_view::npos) {
            out += c;
            ++i;
            continue;
        }
        const std::size_t start = leftStart(out, out.size(), previousOperators);
        const std::size_t end = numberEnd(text, i + 1);
        std::string form;
        if (!operate(c, std::string_view(out).substr(start),
                     std::string_view(text).substr(i + 1, end - i - 1), form))
            return false;
        out.resize(start);
        out += form;
        i = end;
    }
    text = std::move(out);
    return true;
}

// Sums: the first "+" or "-" (a "-" in the first position is a sign) combines everything
// before it with the number after it, and the scan starts again at the front. A value
// holds no operator, so the next operator found is always the one right after the number
// just used: the sums fold from left to right.
bool sumPass(std::string& text) {
    std::size_t op = text.find_first_of("+-", 0);
    if (op == 0 && text[0] == '-') op = text.find_first_of("+-", 1);
    if (op == std::string::npos) return true;
    std::string left = text.substr(0, op);
    while (op < text.size()) {
        const std::size_t end = numberEnd(text, op + 1);  // ends at "+", "-" or the end
        std::string form;
        if (!operate(text[op], left, std::string_view(text).substr(op + 1, end - op - 1), form))
            return false;
        left = std::move(form);
        op = end;
    }
    text = std::move(left);
    return true;
}

// A formula without parentheses, rewritten in place; false when it has no value.
bool evaluateFlat(std::string& text) {
    return rankPass(text, "^", "+-*/") && rankPass(text, "*/", "+-") && sumPass(text);
}

}  // namespace

std::string FormulaEvaluator::evaluate(std::string_view formula) {
    // A number without sign or operation is its own value, as written.
    if (std::all_of(formula.begin(), formula.end(), [](char c) { return isDigit(c) || c == '.'; }))
        return std::string(formula);
    // Dropping the unknown characters first gives the same text as dropping them where
    // the scan meets them: an inserted value never holds one.
    std::string text;
    text.reserve(formula.size());
    for (char c : formula)
        if (isKept(c)) text.push_back(c);

    // Innermost groups first: each ")" closes the most recent "(", and the group, both
    // parentheses included, is replaced by its value. The scan would go on inside the
    // inserted value, which holds no parenthesis, so the text before the scan position
    // is built up in `out`.
    std::string out;
    out.reserve(text.size());
    std::vector<std::size_t> open;  // positions of the open "(" in `out`
    for (char c : text) {
        if (c == '(') {
            open.push_back(out.size());
            out += c;
        } else if (c != ')') {
            out += c;
        } else if (!open.empty()) {  // an unmatched ")" is dropped
            const std::size_t from = open.back();
            open.pop_back();
            std::string group = out.substr(from + 1);
            if (!evaluateFlat(group) || group.empty()) return {};
            out.resize(from);
            out += group;
        }
    }
    // Every "(" still open is dropped.
    text.clear();
    std::size_t next = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (next < open.size() && open[next] == i) {
            ++next;
            continue;
        }
        text += out[i];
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
