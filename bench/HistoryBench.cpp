// Loading the draw history in bulk, as after a history download: rows and marks only,
// without modes or scripts listening. Reports the bytes the table holds per row.

#include "core/DrawHistory.h"
#include "core/Random.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

// "issue|digits|sum/" items, oldest first, as the history download hands them over.
std::string handOver(int draws) {
    brennix::Random random(7);
    std::string text;
    text.reserve(static_cast<std::size_t>(draws) * 16);
    for (int i = 0; i < draws; ++i) {
        int sum = 0;
        std::string digits;
        for (int d = 0; d < 3; ++d) {
            const int digit = static_cast<int>(random.between(0, 9));
            digits += static_cast<char>('0' + digit);
            sum += digit;
        }
        text += std::to_string(2000000 + i) + "|" + digits + "|" + std::to_string(sum) + "/";
    }
    return text;
}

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
