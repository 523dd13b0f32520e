// The backtest over a long real-looking history: 100,000 rounds with 20 ticked scripts and a
// few ticked system modes, the same program folder as the play benchmark. The goal is
// at most 1.0 s of CPU for 100,000 rounds, linear in the rounds (compare the two sizes).

#include "BenchSupport.h"
#include "core/Text.h"
#include "engine/Backtest.h"
#include "engine/Engine.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace brennix;

constexpr int kScripts = 20;
constexpr long long kWarmup = 100;

void fillProgramFolder(const fs::path& dir) {
    fs::create_directories(dir / "Script");
    for (int i = 0; i < kScripts; ++i) {
        const std::string k = std::to_string(i % 10);
        bench::writeGbkLines(dir / "Script" / fs::u8path("脚本" + std::to_string(i + 10) + ".ini"),
                             i % 2 ? std::vector<std::string>{"如果[号码(1)>13]", "压大()", "否则[]", "压小()"}
                                   : std::vector<std::string>{"[]", "压号尾数((号码(1)+" + k + ")%10)"});
    }
    std::string scripts;
    for (int i = 0; i < kScripts; ++i) scripts += "1,";
    bench::writeGbkLines(dir / "config.ini",
                         {"[setting]", "hot=10", "qz28=2", "tzsj=1-1", "tzsl=1000", "shfb=2",
                          "gjy=5", "ss=30", "lb1=1,0,0,0,0,0,0,0,0,0,0,1,1,1,", "lb3=" + scripts,
                          "lb4=0,1,1,0,0,0,0,0,"});
}

void BacktestRounds(benchmark::State& state) {
    // The quick sanity run of the test suite plays a short history.
    const long long rounds = std::getenv("BRENNIX_BENCH_QUICK") ? 500 : state.range(0);
    const bench::TempDir folder;
    fillProgramFolder(folder.path());
    const std::string history = bench::historyHandOver(static_cast<int>(kWarmup + rounds), 5, 1000000);
    long long bets = 0;
    for (auto _ : state) {
        Engine engine(folder.path());
        engine.random().setFixedSeed(1);
        engine.log().setClock([] { return std::string("00:00:00"); });
        engine.loadSettings();
        Backtest backtest(engine, history, {kWarmup, "500000000"});
        backtest.run();
        bets = backtest.summary().bets;
        benchmark::DoNotOptimize(backtest.summary().balance);
    }
    state.counters["rounds/s"] = benchmark::Counter(static_cast<double>(rounds),
                                                    benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bets"] = static_cast<double>(bets);
}

BENCHMARK(BacktestRounds)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
