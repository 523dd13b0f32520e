/*
 * Holds the setup that backtest and sweep share. readBacktestInputs validates the options, then
 * reads the history and checks its rows; prepareProgramFolder prepares the folder once; and
 * replayEngine builds one configured engine per replay. Every engine plays kTestGameId on the
 * chosen folder, with a fixed log clock, the optional seed, the --set list with any extra settings
 * appended, and the betting options. Errors come back as a message in `error` and a false or null
 * result, which leaves the exit code to the caller.
 */
#include "cli/BacktestReplay.h"

#include "cli/Commands.h"
#include "cli/PlaySetup.h"
#include "core/DefaultConfig.h"
#include "core/FileIo.h"
#include "core/Paths.h"
#include "core/Text.h"

namespace brennix::cli {
namespace {

// Validation stops at the first failure, with the command name in the message where it matters.
bool readOptions(const std::string& command, const Arguments& args, BacktestInputs& inputs,
                 std::string& error) {
    if (!args.ok()) {
        error = args.error();
        return false;
    }
    // A backtest plays in the data folder when --dir is left out; a sweep names its folder.
    const bool dirOptional = command == "backtest";
    if (!args.value("history") || (!dirOptional && !args.value("dir"))) {
        error = command + (dirOptional ? " needs --history H" : " needs --history H and --dir PROGDIR");
        return false;
    }
    // Without --dir this falls back to the install's program folder.
    inputs.dir = programDirOption(args);
    const std::string game = args.value("game").value_or(kTestGameId);
    if (variantOf(game) != GameVariant::V28) {
        error = command + " plays the \"28\" games only";
        return false;
    }
    if (auto warmup = args.value("warmup")) {
        inputs.options.warmup = readWhole(*warmup);
        if (inputs.options.warmup < 0 || trimmed(*warmup).empty()) {
            error = "--warmup must be a whole number of 0 or more";
            return false;
        }
    }
    if (auto balance = args.value("balance")) {
        if (readNumber(*balance) <= 0) {
            error = "--balance must be above 0";
            return false;
        }
        inputs.options.balance = formatNumber(readNumber(*balance));
    }
    // The seed is only stored here; replayEngine applies it to each engine.
    if (auto seed = args.value("seed")) inputs.seed = static_cast<std::uint64_t>(readWhole(*seed));
    return true;
}

}  // namespace

// The text is trimmed before it is handed over, so surrounding whitespace and line breaks do not
// reach the draw reader.
bool readBacktestHistory(const std::string& path, std::string& handOver, std::string& error) {
    FileProblem problem = FileProblem::None;
    const auto bytes = readFileBytes(std::filesystem::u8path(path), &problem);
    if (!bytes) {
        error = cannotRead("history file", path, problem);
        return false;
    }
    handOver = trimmed(*bytes);
    return true;
}

bool readBacktestInputs(const std::string& command, const Arguments& args, BacktestInputs& inputs,
                        std::string& error) {
    // The history is read only once the options pass.
    if (!readOptions(command, args, inputs, error) ||
        !readBacktestHistory(*args.value("history"), inputs.history, error))
        return false;
    std::vector<BacktestDraw> draws;  // the rows are checked before anything is printed
    // The draws are thrown away; this only refuses bad rows, using the warmup already read.
    if (const auto refused = readBacktestDraws(inputs.history, inputs.options.warmup, draws)) {
        error = refused->sentence(*args.value("history"));
        return false;
    }
    return true;
}

// It sets the process-wide program folder and installs the default settings if needed, which is
// why it is called once before engines are made on worker threads.
void prepareProgramFolder(const std::string& dir) {
    setProgramDir(dir);
    installDefaultConfig(std::filesystem::u8path(dir));
}

std::unique_ptr<Engine> replayEngine(const BacktestInputs& inputs, const Arguments& args,
                                     const std::vector<std::string>& extraSets,
                                     std::string& error, std::ostream* notice) {
    auto engine = std::make_unique<Engine>(std::filesystem::u8path(inputs.dir));
    // A replay's log lines are not shown unless the host sets a clock of its own; reading
    // the local time for each of them would cost more than the round.
    engine->log().setClock([] { return std::string("00:00:00"); });
    // --game was only checked; the engine always plays the test game.
    engine->setGameId(kTestGameId);
    engine->loadSettings();
    if (inputs.seed) engine->random().setFixedSeed(*inputs.seed);
    // The command's --set values come first, then `extraSets`, and the whole list is applied in
    // that order.
    std::vector<std::string> sets = args.values("set");
    sets.insert(sets.end(), extraSets.begin(), extraSets.end());
    // On failure `error` holds the reason and the partly set-up engine is dropped.
    if (!applySettingList(*engine, sets, error, notice) || !applyBettingOptions(*engine, args, error))
        return nullptr;
    return engine;
}

}  // namespace brennix::cli
