// brennix-cli: the headless front end over the same core as the window.

#include "cli/Commands.h"

#include <cstring>
#include <iostream>
#include <string>

namespace {

// One entry per command: the name is matched exactly against argv[1], and the usage text ends in a
// newline so entries print one after another.
struct CommandUsage {
    const char* name;
    const char* usage;  // the lines after "usage: brennix-cli"
};

// printUsage lists the commands in this order, and findCommand scans in the same order and returns
// the first match.
constexpr CommandUsage kCommands[] = {
    {"tables", "tables --history H [--dir PROGDIR] [--game ID] [--append H2] [--seed S]\n"},
    {"check", "check FILE\n"},
    {"eval", "eval FORMULA\n"},
    {"script", "script --history H [--dir PROGDIR] [--game ID] NAME\n"},
    {"play",
     "play [--dir PROGDIR] [--game qz28] [--rounds N] [--seed S] [--fast] [--auto]\n"
     "       [--set KEY=VALUE]... [--aux ROW:C1[:C2]]... [--method ROW:C1]\n"
     "       [--custom-multipliers LIST] [--use-custom] [--custom-reverse] [--multiplier M]\n"
     "       [--code CODE] [--account NAME] [--captcha TEXT] [--tables]\n"
     "       (a site's password: BRENNIX_PASSWORD, or the first line of standard input)\n"},
    {"backtest",
     "backtest --history H [--dir PROGDIR] [--game ID] [--balance B] [--warmup W] [--seed S]\n"
     "       [--method ROW:C1]... [--aux ROW:C1[:C2]]... [--set KEY=VALUE]... [--curve FILE]\n"
     "       [--quiet]\n"},
    {"sweep",
     "sweep --history H --dir PROGDIR --grid KEY=V1,V2,... [--grid KEY=...]... [--warmup W]\n"
     "       [--seed S] [--balance B] [--method ROW:C1]... [--aux ROW:C1[:C2]]...\n"
     "       [--set KEY=VALUE]... [--jobs N]\n"},
    {"journal", "journal [--dir DIR] [--game ID] [--since YYYY-MM-DD]\n"},
    {"search",
     "search --history H --n N --m M --category K [--cond NAME:OP:VALUE]... [--report]\n"
     "       [--game ID]\n"},
};

void printUsage() {
    std::cout << "usage: brennix-cli COMMAND [options]\n";
    // Each entry gets a two-space indent; its continuation lines carry their own.
    for (const auto& command : kCommands) std::cout << "  " << command.usage;
    std::cout << "brennix-cli COMMAND --help shows one command.\n"
                 "Without --dir, PROGDIR is the folder Brennix keeps its files in.\n";
}

// A linear scan. An unknown name gives nullptr, which main uses to choose between one command's
// usage and the full list.
const CommandUsage* findCommand(const std::string& name) {
    for (const auto& command : kCommands)
        if (name == command.name) return &command;
    return nullptr;
}

// "--help" or "-h" among the options (a formula after "--" is no option).
bool asksForHelp(int argc, char** argv) {
    // The scan starts at index 2 because argv[1] is the command itself. A "--" ends it, so
    // "brennix-cli eval -- -h" evaluates "-h" instead of printing usage.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return false;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace brennix::cli;
    // With no command, the message goes to standard error and the usage exit code is returned.
    if (argc < 2) return usageError("no command given; try: brennix-cli --help");
    const std::string command = argv[1];
    // "brennix-cli help sweep" prints only the sweep usage. A missing or unknown name prints the
    // full list. Both exit with 0.
    if (command == "--help" || command == "-h" || command == "help") {
        if (argc > 2 && findCommand(argv[2]))
            std::cout << "usage: brennix-cli " << findCommand(argv[2])->usage;
        else
            printUsage();
        return 0;
    }
    // Help is answered before any options are parsed, so "brennix-cli sweep --help" never reaches
    // runSweep's checks. For an unknown command a --help falls through to the unknown-command
    // error.
    if (const CommandUsage* known = findCommand(command); known && asksForHelp(argc, argv)) {
        std::cout << "usage: brennix-cli " << known->usage;
        return 0;
    }
    // Every Arguments starts at index 2. Each list holds exactly the options the command's usage
    // shows without a value, such as "fast" or "quiet".
    if (command == "tables") return runTables(Arguments(argc, argv, 2, {}));
    if (command == "check") return runCheck(Arguments(argc, argv, 2, {}));
    if (command == "eval") return runEval(Arguments(argc, argv, 2, {}));
    if (command == "script") return runScriptCommand(Arguments(argc, argv, 2, {}));
    if (command == "play")
        return runPlay(
            Arguments(argc, argv, 2, {"fast", "auto", "tables", "use-custom", "custom-reverse"}));
    if (command == "backtest")
        return runBacktest(Arguments(argc, argv, 2, {"use-custom", "custom-reverse", "quiet"}));
    if (command == "sweep") return runSweep(Arguments(argc, argv, 2, {}));
    if (command == "journal") return runJournal(Arguments(argc, argv, 2, {}));
    if (command == "search") return runSearch(Arguments(argc, argv, 2, {"report"}));
    // An unknown command exits with the usage code, not 0.
    return usageError("unknown command: " + command + "; try: brennix-cli --help");
}
