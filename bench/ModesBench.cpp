// Scoring a downloaded history: 10,000 draws through loadHistory with the system and the
// removal tables (alone, and inside the whole engine), against the bare history load.

#include "core/DrawHistory.h"
#include "core/Engine.h"
#include "core/Random.h"
#include "modes/MissRecords.h"
#include "modes/ModeTable.h"
#include "modes/RemovalModes.h"
#include "modes/SystemModes.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

constexpr int kDraws = 10000;

std::string handOver(int draws) {
    std::mt19937 generator(7);
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text;
    for (int i = 0; i < draws; ++i) {
        const int a = digit(generator), b = digit(generator), c = digit(generator);
        text += std::to_string(100000 + i) + "|" + std::to_string(a) + std::to_string(b) +
                std::to_string(c) + "|" + std::to_string(a + b + c) + "/";
    }
    return text;
}

// A program folder with a config.ini that sets the cold-remainder depths and the hot window,
// and a "temp" folder, so the miss records are written as in the program.
std::filesystem::path programFolder() {
    const auto dir = std::filesystem::temp_directory_path() / "brennix-modes-bench";
    std::filesystem::create_directories(dir / "temp");
    std::ofstream(dir / "config.ini", std::ios::binary)
        << "[setting]\r\nhot=5\r\nlys3=3\r\nlys4=4\r\nlys5=5\r\nlys6=6\r\nlys7=7\r\n";
    return dir;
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
    const auto dir = programFolder();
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
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadHistoryModesOnly)->Unit(benchmark::kMillisecond);

void BM_LoadHistoryWithModes(benchmark::State& state) {
    const std::string text = handOver(kDraws);
    const auto dir = programFolder();
    for (auto _ : state) {
        brennix::Engine engine(dir);
        engine.history().loadHistory(text);
        benchmark::DoNotOptimize(engine.systemModes().row(0).rounds.value());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadHistoryWithModes)->Unit(benchmark::kMillisecond);

}  // namespace
