// The test game's whole automatic loop: 10,000 rounds with 20 ticked scripts and a few
// ticked system modes, driven on simulated seconds as brennix-cli play --fast does.

#include "BenchSupport.h"
#include "core/Text.h"
#include "engine/Engine.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace brennix;

constexpr int kScripts = 20;

// Each iteration builds a fresh engine on the same folder, with 20 ticked scripts and a download
// setting of 5. It then ticks the countdown until `rounds` draws have been appended. Fixing the
// seed and the log clock makes every iteration follow the same random sequence and write the same
// log times.
void PlayTestGame(benchmark::State& state) {
    const long long rounds = state.range(0);
    const bench::TempDir folder;
    const fs::path& dir = folder.path();
    bench::writeScriptedProgramFolder(dir, kScripts, 5);
    long long bets = 0;
    for (auto _ : state) {
        Engine engine(dir);
        engine.setGameId(kTestGameId);
        engine.random().setFixedSeed(1);
        engine.log().setClock([] { return std::string("00:00:00"); });
        engine.loadSettings();
        long long draws = 0;
        // `draws` counts every draw the history appends and is the only thing that ends the loop
        // below. A countdown tick that appends nothing just runs the loop once more.
        auto counted = engine.history().drawAppended.connect([&draws] { ++draws; });
        // `bets` is declared outside the iteration loop, so it sums the bets of all iterations.
        auto betCount =
            engine.autoBetting().betSubmitted.connect([&bets](const BetSlip&) { ++bets; });
        engine.loginTestGame();
        engine.autoBetting().startAutoBetting();
        while (draws < rounds) engine.roundCycle().countdownTick();
        benchmark::DoNotOptimize(engine.statusBar().field(3));
    }
    state.counters["rounds/s"] = benchmark::Counter(static_cast<double>(rounds),
                                                    benchmark::Counter::kIsIterationInvariantRate);
    // Dividing the summed bets by the iteration count gives the bets of one run of `rounds` draws.
    state.counters["bets"] = static_cast<double>(bets) / static_cast<double>(state.iterations());
}

BENCHMARK(PlayTestGame)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
