// Scoring a downloaded history: 10,000 draws through loadHistory with the system and the
// removal tables (alone, and inside the whole engine), against the bare history load.

#include "BenchSupport.h"
#include "core/DrawHistory.h"
#include "engine/Engine.h"
#include "core/Random.h"
#include "modes/MissRecords.h"
#include "modes/ModeTable.h"
#include "modes/RemovalModes.h"
#include "modes/SystemModes.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kDraws = 10000;

std::string handOver(int draws) { return brennix::bench::historyHandOver(draws, 7, 100000); }

// A program folder with a config.ini that sets the cold-remainder depths and the hot window,
// and a "temp" folder, so the miss records are written as in the program.
void fillProgramFolder(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "temp");
    std::ofstream(dir / "config.ini", std::ios::binary)
        << "[setting]\r\nhot=5\r\nlys3=3\r\nlys4=4\r\nlys5=5\r\nlys6=6\r\nlys7=7\r\n";
}

void BM_LoadHistoryBare(benchmark::State& state) {
    const std::string text = handOver(kDraws);
    for (auto _ : state) {
        brennix::DrawHistory history;
        history.loadHistory(text);
        benchmark::DoNotOptimize(history.rowCount());
    }
}
BENCHMARK(BM_LoadHistoryBare)->Unit(benchmark::kMillisecond);

// The two mode tables alone, wired to the history as the engine wires them.
void BM_LoadHistoryModesOnly(benchmark::State& state) {
    const std::string text = handOver(kDraws);
    const brennix::bench::TempDir folder;
    const auto& dir = folder.path();
    fillProgramFolder(dir);
    brennix::RemovalSettings settings = brennix::readRemovalSettings(dir / "config.ini");
    for (auto _ : state) {
        brennix::DrawHistory history;
        brennix::MissRecords records(dir / "temp");
        brennix::ModeTable system(brennix::ModeTableKind::System, brennix::systemModeNames());
        brennix::ModeTable removal(brennix::ModeTableKind::Removal, brennix::removalModeNames());
        system.setMissRecords(&records);
        brennix::Random random;  // reseeded from the clock per computation, as in the program
        records.setDeferred(true);
        auto subscription = history.drawLoaded.connect([&] {
            system.scoreDraw(history);
            brennix::predictSystemModes(system, history);
            removal.scoreDraw(history);
            brennix::predictRemovalModes(removal, system, history, settings, random);
        });
        history.loadHistory(text);
        records.setDeferred(false);
        benchmark::DoNotOptimize(system.row(0).rounds.value());
    }
}
BENCHMARK(BM_LoadHistoryModesOnly)->Unit(benchmark::kMillisecond);

void BM_LoadHistoryWithModes(benchmark::State& state) {
    const std::string text = handOver(kDraws);
    const brennix::bench::TempDir folder;
    const auto& dir = folder.path();
    fillProgramFolder(dir);
    for (auto _ : state) {
        brennix::Engine engine(dir);
        engine.history().loadHistory(text);
        benchmark::DoNotOptimize(engine.systemModes().row(0).rounds.value());
    }
}
BENCHMARK(BM_LoadHistoryWithModes)->Unit(benchmark::kMillisecond);

}  // namespace
