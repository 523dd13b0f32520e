// A settings sweep as the hosts run it: 8 combinations (doubling factor, cap, stake) of a
// 20,000-round backtest, on 1 and on 2 worker threads, each replay on an engine of its own.
// Real time shows the speed-up of the second worker; the process CPU time shows the work,
// which stays the same (on a shared machine only the CPU time is a fair figure).

#include "BenchSupport.h"
#include "engine/Backtest.h"
#include "engine/Engine.h"
#include "engine/Sweep.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using namespace brennix;

constexpr long long kWarmup = 100;

const std::vector<SweepKey> kGrid = {{"shfb", {"1", "2"}}, {"gjy", {"3", "5"}}, {"tzsl", {"500", "1000"}}};

BacktestSummary replay(const std::filesystem::path& folder, const std::string& history,
                       const SweepCombination& combination) {
    Engine engine(folder);
    engine.setGameId(kTestGameId);
    engine.random().setFixedSeed(1);
    for (const auto& [key, value] : combination) engine.overrideSetting(key, value);
    engine.loadSettings();
    Backtest backtest(engine, history, {kWarmup, "500000000"});
    backtest.run();
    return backtest.summary();
}

void Sweep8(benchmark::State& state) {
    const long long rounds = std::getenv("BRENNIX_BENCH_QUICK") ? 200 : 20000;
    const auto jobs = static_cast<int>(state.range(0));
    const bench::TempDir folder;
    bench::writeScriptedProgramFolder(folder.path(), 0, 5);
    const std::string history = bench::historyHandOver(static_cast<int>(kWarmup + rounds), 5, 1000000);
    const long long total = sweepCombinations(kGrid);
    std::vector<SweepRow> rows(static_cast<std::size_t>(total));
    for (auto _ : state) {
        std::atomic<long long> next{0};
        std::vector<std::thread> workers;
        for (int w = 0; w < jobs; ++w)
            workers.emplace_back([&] {
                for (long long i = next++; i < total; i = next++)
                    rows[static_cast<std::size_t>(i)] = {
                        i, replay(folder.path(), history, sweepCombination(kGrid, i))};
            });
        for (auto& worker : workers) worker.join();
        rankSweepRows(rows);
        benchmark::DoNotOptimize(rows.front().summary.profit);
    }
    state.counters["rounds/s"] = benchmark::Counter(static_cast<double>(rounds * total),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK(Sweep8)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
