#pragma once
// What backtest and sweep share: their options, the history file and the engine of one
// replay, set up from the program folder and the command's options.

#include "cli/Arguments.h"
#include "engine/Backtest.h"
#include "engine/Engine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brennix::cli {

struct BacktestInputs {
    std::string dir;
    std::string history;  // "issue|digits|sum/" items, oldest first
    BacktestOptions options;
    std::optional<std::uint64_t> seed;
};

// The options, then the history file (a usage error when it cannot be read).
bool readBacktestInputs(const std::string& command, const Arguments& args, BacktestInputs& inputs,
                        std::string& error);
// The history file as a backtest replays it.
bool readBacktestHistory(const std::string& path, std::string& handOver, std::string& error);

// An engine on the program folder with --seed, --set (then `extraSets`), --method and
// --aux applied. Call prepareProgramFolder once before making engines on worker threads.
// `notice` receives the demo-settings line, if any.
void prepareProgramFolder(const std::string& dir);
std::unique_ptr<Engine> replayEngine(const BacktestInputs& inputs, const Arguments& args,
                                     const std::vector<std::string>& extraSets,
                                     std::string& error, std::ostream* notice);

}  // namespace brennix::cli
