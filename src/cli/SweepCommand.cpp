// brennix-cli sweep: the backtest of every combination of the grid's values, on worker
// threads, each replay on an engine of its own; a TSV ranked by profit.

#include "cli/BacktestReplay.h"
#include "cli/Commands.h"
#include "core/Text.h"
#include "engine/Sweep.h"

#include <atomic>
#include <chrono>
#include <iostream>
#include <random>
#include <thread>
#include <unistd.h>

namespace brennix::cli {
namespace {

struct SweepPlan {
    BacktestInputs inputs;
    std::vector<SweepKey> grid;
    unsigned jobs = 1;
};

bool readJobs(const Arguments& args, unsigned& jobs, std::string& error) {
    jobs = std::max(1u, std::thread::hardware_concurrency());
    const auto text = args.value("jobs");
    if (!text) return true;
    const long long n = readWhole(*text);
    if (n < 1 || n > 256 || trimmed(*text).empty()) {
        error = "--jobs must be a whole number from 1 to 256";
        return false;
    }
    jobs = static_cast<unsigned>(n);
    return true;
}

bool readPlan(const Arguments& args, SweepPlan& plan, std::string& error) {
    for (const auto& text : args.values("grid")) {
        SweepKey key;
        if (!parseSweepKey(text, key, error)) return false;
        plan.grid.push_back(std::move(key));
    }
    if (!checkSweepGrid(plan.grid, error) || !readJobs(args, plan.jobs, error)) return false;
    for (const auto& set : args.values("set")) {
        if (set.find('=') == std::string::npos || set.find('=') == 0) {
            error = "bad setting " + set + " (expected KEY=VALUE)";
            return false;
        }
    }
    if (!readBacktestInputs("sweep", args, plan.inputs, error)) return false;
    // Every combination plays the same draws of the random removal modes and bet moments,
    // so the rows differ only by the swept settings.
    if (!plan.inputs.seed) plan.inputs.seed = std::random_device{}();
    return true;
}

std::vector<std::string> combinationSets(const std::vector<SweepKey>& grid, long long index) {
    std::vector<std::string> sets;
    for (const auto& [key, value] : sweepCombination(grid, index)) sets.push_back(key + "=" + value);
    return sets;
}

// One worker: takes the next combination until none is left; each replay has its own
// engine, built from the same program folder and options.
void runWorker(const SweepPlan& plan, const Arguments& args, std::atomic<long long>& next,
               std::atomic<long long>& done, std::vector<SweepRow>& rows) {
    const long long total = static_cast<long long>(rows.size());
    for (long long index = next++; index < total; index = next++) {
        std::string error;  // the options were checked before the workers started
        auto engine = replayEngine(plan.inputs, args, combinationSets(plan.grid, index), error,
                                   nullptr);
        SweepRow& row = rows[static_cast<std::size_t>(index)];
        row.index = index;
        if (engine) {
            Backtest backtest(*engine, plan.inputs.history, plan.inputs.options);
            backtest.run();
            row.summary = backtest.summary();
        }
        ++done;
    }
}

void showProgress(long long done, long long total) {
    std::cerr << "\r扫描 " << done << "/" << total << std::flush;
}

}  // namespace

int runSweep(const Arguments& args) {
    SweepPlan plan;
    std::string error;
    if (!args.ok()) return usageError(args.error());
    if (!readPlan(args, plan, error)) return usageError(error);
    prepareProgramFolder(plan.inputs.dir);
    // A bad --method or --aux shows here, before any worker starts.
    if (!replayEngine(plan.inputs, args, combinationSets(plan.grid, 0), error, nullptr))
        return usageError(error);

    const long long total = sweepCombinations(plan.grid);
    std::vector<SweepRow> rows(static_cast<std::size_t>(total));
    std::atomic<long long> next{0}, done{0};
    const auto workers = std::min<long long>(plan.jobs, total);
    std::vector<std::thread> threads;
    for (long long i = 0; i < workers; ++i)
        threads.emplace_back([&] { runWorker(plan, args, next, done, rows); });
    if (::isatty(STDERR_FILENO)) {
        for (long long shown = -1; done < total;) {
            if (done != shown) showProgress(shown = done, total);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        showProgress(total, total);
        std::cerr << '\n';
    }
    for (auto& thread : threads) thread.join();

    rankSweepRows(rows);
    std::cout << sweepHeader(plan.grid) << '\n';
    for (const auto& row : rows) std::cout << sweepLine(plan.grid, row) << '\n';
    return 0;
}

}  // namespace brennix::cli
