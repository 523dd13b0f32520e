// Loading the draw history in bulk, as after a history download: rows and marks only,
// without modes or scripts listening. Reports the bytes the table holds per row.

#include "BenchSupport.h"
#include "core/DrawHistory.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// "issue|digits|sum/" items, oldest first, as the history download hands them over.
std::string handOver(int draws) { return brennix::bench::historyHandOver(draws, 7, 2000000); }

void loadHistory(benchmark::State& state) {
    const int draws = static_cast<int>(state.range(0));
    const std::string text = handOver(draws);
    std::size_t bytes = 0;
    for (auto _ : state) {
        brennix::DrawHistory history;
        history.setGameId("pc28");
        history.setHotWindowSource([] { return 10; });
        history.loadHistory(text);
        benchmark::DoNotOptimize(history.rowCount());
        bytes = history.memoryBytes();
        if (history.rowCount() != draws) state.SkipWithError("rows lost");
    }
    brennix::DrawHistory empty;
    state.counters["row_bytes"] = static_cast<double>(empty.bytesPerRow());
    state.counters["bytes_per_row"] = static_cast<double>(bytes) / draws;
    state.counters["draws_per_second"] = benchmark::Counter(
        static_cast<double>(draws), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(loadHistory)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
