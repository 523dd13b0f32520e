// brennix-cli backtest: the automatic loop of the test game over a real draw history, with
// the same trace as play and a summary of how the settings would have done.

#include "cli/Commands.h"
#include "cli/HeadlessSession.h"
#include "cli/PlaySetup.h"
#include "core/FileIo.h"
#include "core/Text.h"
#include "engine/Backtest.h"

#include <fstream>
#include <iostream>

namespace brennix::cli {
namespace {

// One key=value line per field; money and multiplier figures go through formatNumber, and counts
// are printed as they stand.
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

// The file is truncated; a stream that failed to open also fails the flush, so both cases give the
// error.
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

// The checks run in order, and the first failing one sets `error`.
bool readBacktestOptions(const Arguments& args, BacktestOptions& options, std::string& error) {
    if (!args.ok()) {
        error = args.error();
        return false;
    }
    if (!args.value("history") || !args.value("dir")) {
        error = "backtest needs --history H and --dir PROGDIR";
        return false;
    }
    // --game is only checked here; the session below always opens kTestGameId.
    const std::string game = args.value("game").value_or(kTestGameId);
    if (variantOf(game) != GameVariant::V28) {
        error = "backtest plays the \"28\" games only";
        return false;
    }
    if (auto warmup = args.value("warmup")) {
        options.warmup = readWhole(*warmup);
        // Blank text is refused as well, so "--warmup ''" does not pass as 0 whatever readWhole
        // returns for it.
        if (options.warmup < 0 || trimmed(*warmup).empty()) {
            error = "--warmup must be a whole number of 0 or more";
            return false;
        }
    }
    if (auto balance = args.value("balance")) {
        if (readNumber(*balance) <= 0) {
            error = "--balance must be above 0";
            return false;
        }
        // The option holds the re-formatted number text, not the text as typed.
        options.balance = formatNumber(readNumber(*balance));
    }
    return true;
}

}  // namespace

// Validates the options and the history before printing anything, then sets up the session and
// replays the history with a simulated clock. It prints the trace, then a final status line and
// the summary; it returns 2 on bad input and 1 when the curve file cannot be written.
int runBacktest(const Arguments& args) {
    BacktestOptions options;
    std::string error;
    if (!readBacktestOptions(args, options, error)) return usageError(error);
    const std::string historyPath = *args.value("history");
    FileProblem problem = FileProblem::None;
    const auto history = readFileBytes(std::filesystem::u8path(historyPath), &problem);
    if (!history) return usageError(cannotRead("history file", historyPath, problem));
    {
        // The parsed draws are thrown away: this only refuses a bad file before any output.
        std::vector<BacktestDraw> draws;  // checked before anything is printed
        if (const auto refused = readBacktestDraws(*history, options.warmup, draws))
            return usageError(refused->sentence(historyPath));
    }
    HeadlessSession session(*args.value("dir"), kTestGameId);
    Engine& engine = session.engine();
    // A fixed seed makes the random choices of the run repeatable.
    if (auto seed = args.value("seed"))
        engine.random().setFixedSeed(static_cast<uint64_t>(readWhole(*seed)));
    long long simulated = 0;
    // Log time stamps come from a counter, not from the wall clock; the counter goes up by one
    // each time a countdown is shown (see below).
    engine.log().setClock([&simulated] { return clockText(simulated); });
    if (!applySettings(engine, args, error) || !applyBettingOptions(engine, args, error))
        return usageError(error);

    auto printLine = [](const LogLine& line) {
        std::cout << '[' << line.time << "] " << line.text << '\n';
    };
    // The subscriptions live in this vector until the function returns, so tracing and printing
    // last for the whole replay.
    std::vector<Subscription> subscriptions = traceBetting(engine);
    subscriptions.push_back(engine.log().lineAdded.connect(printLine));
    subscriptions.push_back(engine.log().reset.connect(printLine));
    subscriptions.push_back(
        engine.roundCycle().countdownShown.connect([&simulated](const std::string&) { ++simulated; }));

    Backtest backtest(engine, *history, options);
    backtest.run();
    // The balance is read from status-bar field 3, and profit and multiplier from the round
    // parameters.
    std::cout << "balance=" << engine.statusBar().field(3)
              << " profit=" << engine.roundParameters().value(param::Profit)
              << " multiplier=" << engine.roundParameters().value(param::Multiplier) << '\n';
    printSummary(backtest.summary());
    // The curve is written only after the summary is printed; a write failure exits with 1 rather
    // than a usage error.
    if (auto curve = args.value("curve")) {
        if (!writeCurve(*curve, backtest.rounds(), error)) {
            std::cerr << error << '\n';
            return 1;
        }
    }
    return 0;
}

}  // namespace brennix::cli
