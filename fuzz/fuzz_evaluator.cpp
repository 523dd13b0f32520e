// Fuzzes the formula evaluator with arbitrary bytes: it must always return, return the same
// text for the same formula, and return either nothing or one number (a leading sign,
// digits and points), since every operation is rewritten into the formula.

#include "script/FormulaEvaluator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool isNumberText(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool digitOrPoint = (c >= '0' && c <= '9') || c == '.';
        if (!digitOrPoint && !(c == '-' && i == 0)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string formula(reinterpret_cast<const char*>(data), size);
    const std::string value = brennix::FormulaEvaluator::evaluate(formula);
    if (!isNumberText(value)) std::abort();
    if (brennix::FormulaEvaluator::evaluate(formula) != value) std::abort();
    // A remainder side: the formula before the first "%", the divisor after it.
    const std::size_t percent = formula.find('%');
    if (percent != std::string::npos) {
        const std::string rest =
            brennix::FormulaEvaluator::remainder(std::string_view(formula).substr(0, percent),
                                                 std::string_view(formula).substr(percent + 1));
        if (!isNumberText(rest)) std::abort();
    }
    return 0;
}
