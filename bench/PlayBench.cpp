// The test game's whole automatic loop: 10,000 rounds with 20 ticked scripts and a few
// ticked system modes, driven on simulated seconds as brennix-cli play --fast does.

#include "BenchSupport.h"
#include "engine/Engine.h"
#include "core/Text.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace brennix;

constexpr int kScripts = 20;

// Twenty small scripts of different kinds: streak followers, remainders, tails, wins.
std::vector<std::string> scriptLines(int i) {
    const std::string k = std::to_string(i % 10);
    switch (i % 5) {
        case 0:
            return {"如果[号码(1)>13]", "压大()", "否则[]", "压小()"};
        case 1:
            return {"[]", "压号3余((号码(1)+" + k + ")%3)"};
        case 2:
            return {"[]", "压号尾数((号码(1)+" + k + ")%10)", "压号尾数((号码(2)+" + k + ")%10)"};
        case 3:
            return {"如果[胜负(1)=负]", "压单()", "否则[]", "压双()"};
        default:
            return {"如果[号码(1)%2=1] 或者 如果[号码(2)>" + k + "]", "压中()", "否则[]", "压边()"};
    }
}

void fillProgramFolder(const fs::path& dir) {
    fs::create_directories(dir / "Script");
    for (int i = 0; i < kScripts; ++i)
        bench::writeGbkLines(dir / "Script" / fs::u8path("脚本" + std::to_string(i + 10) + ".ini"),
                             scriptLines(i));
    std::string scripts;
    for (int i = 0; i < kScripts; ++i) scripts += "1,";
    bench::writeGbkLines(dir / "config.ini",
                         {"[setting]", "download=5", "hot=10", "qz28=2", "tzsj=1-1", "tzsl=1000",
                          "shfb=2", "gjy=5", "ss=30", "lb1=1,0,0,0,0,0,0,0,0,0,0,1,1,1,",
                          "lb3=" + scripts, "lb4=0,1,1,0,0,0,0,0,", "lb5=0,0,0,1,0,0,0,0,0,0,"});
}

void PlayTestGame(benchmark::State& state) {
    const long long rounds = state.range(0);
    const bench::TempDir folder;
    const fs::path& dir = folder.path();
    fillProgramFolder(dir);
    long long bets = 0;
    for (auto _ : state) {
        Engine engine(dir);
        engine.setGameId(kTestGameId);
        engine.random().setFixedSeed(1);
        engine.log().setClock([] { return std::string("00:00:00"); });
        engine.loadSettings();
        long long draws = 0;
        auto counted = engine.history().drawAppended.connect([&draws] { ++draws; });
        auto betCount =
            engine.autoBetting().betSubmitted.connect([&bets](const BetSlip&) { ++bets; });
        engine.loginTestGame();
        engine.autoBetting().startAutoBetting();
        while (draws < rounds) engine.roundCycle().countdownTick();
        benchmark::DoNotOptimize(engine.statusBar().field(3));
    }
    state.counters["rounds/s"] = benchmark::Counter(static_cast<double>(rounds),
                                                    benchmark::Counter::kIsIterationInvariantRate);
    state.counters["bets"] = static_cast<double>(bets) / static_cast<double>(state.iterations());
}

BENCHMARK(PlayTestGame)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
