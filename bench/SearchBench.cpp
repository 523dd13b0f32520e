// The algorithm search at its usual size: N = 40, M = 300, that is 64,000 candidates each
// scored over 299 draws.

#include "analysis/AlgorithmSearch.h"
#include "analysis/DrawList.h"
#include "analysis/SearchCategory.h"
#include "core/DrawHistory.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <random>
#include <string>

namespace {

using namespace brennix::analysis;

brennix::analysis::DrawList makeDraws(int count) {
    std::mt19937 engine(7);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text;
    for (int i = 0; i < count; ++i) {
        const int a = digit(engine), b = digit(engine), c = digit(engine);
        text += std::to_string(100000 + i) + "|" + std::to_string(a) + std::to_string(b) +
                std::to_string(c) + "|" + std::to_string(a + b + c) + "/";
    }
    brennix::DrawHistory history;
    history.loadHistory(text);
    return DrawList::fromHistory(history);
}

// With `unreachableCondition` no candidate meets the condition, so every one of the 64,000 is
// scored (without conditions most candidates are dropped early by the offset-sum rule).
void runSearch(benchmark::State& state, bool unreachableCondition) {
    const DrawList draws = makeDraws(400);
    SearchRequest request{40, 300, BigSmall, {}};
    if (unreachableCondition) request.conditions[LongestWins] = {true, Greater, "1000"};
    std::atomic<bool> stop{false};
    for (auto _ : state) {
        const SearchOutcome outcome = searchFormulas(draws, request, stop);
        benchmark::DoNotOptimize(outcome.found.data());
    }
    state.SetItemsProcessed(state.iterations() * 40 * 40 * 40);
}

void BM_SearchEveryCandidateScored(benchmark::State& state) { runSearch(state, true); }
void BM_SearchNoConditions(benchmark::State& state) { runSearch(state, false); }

}  // namespace

BENCHMARK(BM_SearchEveryCandidateScored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNoConditions)->Unit(benchmark::kMillisecond);
