#pragma once
// The formula evaluator of the script language and the algorithm search: a short
// arithmetic formula in, a value text out. It works on the text itself, rewriting one
// operation at a time into the formula until one number is left.

#include <string>
#include <string_view>

namespace brennix {

class FormulaEvaluator {
  public:
    // The value of the formula in the number form of formatNumber ("%.13g", which writes a
    // negative zero "-0"); the cleaned
    // formula unchanged when it holds no operation ("007" stays "007"); the empty text
    // when there is no value (division by zero, an empty "()", a power without a real
    // value, an infinite value).
    // Pure: no state, safe from any thread.
    static std::string evaluate(std::string_view formula);

    // The remainder of a script side written "formula%number": the evaluated formula
    // modulo the number read from the rest (the sign follows the dividend), in number
    // form. A remainder by zero has no value: the empty text, which reads as 0.
    static std::string remainder(std::string_view dividendFormula, std::string_view divisorText);
};

}  // namespace brennix
