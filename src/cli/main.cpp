// brennix-cli: the headless front end over the same core as the window.

#include "cli/Commands.h"

#include <iostream>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: brennix-cli COMMAND [options]\n"
    "  tables --history H --dir PROGDIR [--game ID] [--append H2] [--seed S]\n"
    "  check FILE\n"
    "  eval FORMULA\n"
    "  script --history H --dir PROGDIR [--game ID] NAME\n"
    "  play --dir PROGDIR [--game qz28] [--rounds N] [--seed S] [--fast] [--auto]\n"
    "       [--set KEY=VALUE]... [--aux ROW:C1[:C2]]... [--method ROW:C1]\n"
    "       [--custom-multipliers LIST] [--use-custom] [--custom-reverse] [--multiplier M]\n"
    "  backtest --history H --dir PROGDIR [--game ID] [--balance B] [--warmup W] [--seed S]\n"
    "       [--method ROW:C1]... [--aux ROW:C1[:C2]]... [--set KEY=VALUE]... [--curve FILE]\n"
    "  search --history H --n N --m M --category K [--cond NAME:OP:VALUE]... [--report]\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace brennix::cli;
    if (argc < 2)
        return usageError("no command given; try: brennix-cli tables --history H --dir D");
    const std::string command = argv[1];
    if (command == "--help" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    if (command == "tables") return runTables(Arguments(argc, argv, 2, {}));
    if (command == "check") return runCheck(Arguments(argc, argv, 2, {}));
    if (command == "eval") return runEval(Arguments(argc, argv, 2, {}));
    if (command == "script") return runScriptCommand(Arguments(argc, argv, 2, {}));
    if (command == "play")
        return runPlay(Arguments(argc, argv, 2, {"fast", "auto", "use-custom", "custom-reverse"}));
    if (command == "backtest")
        return runBacktest(Arguments(argc, argv, 2, {"use-custom", "custom-reverse"}));
    if (command == "search") return runSearch(Arguments(argc, argv, 2, {"report"}));
    return usageError("unknown command: " + command);
}
