// brennix-cli backtest: the automatic loop of the test game over a real draw history, with
// the same trace as play and a summary of how the settings would have done.

#include "cli/Commands.h"
#include "cli/BacktestReplay.h"
#include "cli/PlaySetup.h"
#include "core/Text.h"
#include "engine/Backtest.h"

#include <fstream>
#include <iostream>

namespace brennix::cli {
namespace {

void printSummary(const BacktestSummary& s) {
    std::cout << "rounds=" << s.rounds << '\n'
              << "bets=" << s.bets << '\n'
              << "wins=" << s.wins << '\n'
              << "losses=" << s.losses << '\n'
              << "profit=" << formatNumber(s.profit) << '\n'
              << "balance=" << formatNumber(s.balance) << '\n'
              << "max_drawdown=" << formatNumber(s.maxDrawdown) << '\n'
              << "longest_losing_streak=" << s.longestLosingStreak << '\n'
              << "max_multiplier=" << formatNumber(s.maxMultiplier) << '\n'
              << "stopped_by=" << s.stoppedBy << '\n';
}

bool writeCurve(const std::string& path, const std::vector<BacktestRound>& rounds,
                std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << backtestCsv(rounds);
    if (!out.flush()) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

int runBacktest(const Arguments& args) {
    BacktestInputs inputs;
    std::string error;
    if (!readBacktestInputs("backtest", args, inputs, error)) return usageError(error);
    const bool quiet = args.flag("quiet");
    prepareProgramFolder(inputs.dir);
    std::unique_ptr<Engine> replay =
        replayEngine(inputs, args, {}, error, quiet ? nullptr : &std::cout);
    if (!replay) return usageError(error);
    Engine& engine = *replay;

    // --quiet prints the summary block alone: no log, no trace.
    std::vector<Subscription> subscriptions;
    long long simulated = 0;
    if (!quiet) {
        engine.log().setClock([&simulated] { return clockText(simulated); });
        auto printLine = [](const LogLine& line) {
            std::cout << '[' << line.time << "] " << line.text << '\n';
        };
        subscriptions = traceBetting(engine);
        subscriptions.push_back(engine.log().lineAdded.connect(printLine));
        subscriptions.push_back(engine.log().reset.connect(printLine));
        subscriptions.push_back(engine.roundCycle().countdownShown.connect(
            [&simulated](const std::string&) { ++simulated; }));
    }

    Backtest backtest(engine, inputs.history, inputs.options);
    backtest.run();
    if (!quiet)
        std::cout << "balance=" << engine.statusBar().field(3)
                  << " profit=" << engine.roundParameters().value(param::Profit)
                  << " multiplier=" << engine.roundParameters().value(param::Multiplier) << '\n';
    printSummary(backtest.summary());
    if (auto curve = args.value("curve")) {
        if (!writeCurve(*curve, backtest.rounds(), error)) {
            std::cerr << error << '\n';
            return 1;
        }
    }
    return 0;
}

}  // namespace brennix::cli
