// brennix-cli eval FORMULA: the formula evaluator's value text (an empty line when the
// formula has no value).

#include "cli/Commands.h"
#include "script/FormulaEvaluator.h"

#include <iostream>
#include <string>
#include <vector>

namespace brennix::cli {

int runEval(const Arguments& args) {
    if (!args.ok()) return usageError(args.error());
    std::vector<std::string> words = args.positional();
    if (!words.empty() && words.front() == "--") words.erase(words.begin());  // "eval -- --1"
    if (words.size() != 1) return usageError("eval needs exactly one FORMULA");
    std::cout << FormulaEvaluator::evaluate(words.front()) << '\n';
    return 0;
}

}  // namespace brennix::cli
