// A history download with scripts: 10,000 draws through the whole engine (system modes,
// removal modes, 20 scripts of about ten lines each, the advanced check), and single script
// runs. The load should stay under a second and grow linearly in draws and in scripts.

#include "BenchSupport.h"
#include "core/Text.h"
#include "engine/Engine.h"
#include "script/ScriptContext.h"
#include "script/ScriptInterpreter.h"
#include "script/ScriptStore.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string handOver(int draws) { return brennix::bench::historyHandOver(draws, 11, 3000000); }

// About ten lines: conditions with value functions, joined conditions and actions.
std::string scriptText(int k) {
    const std::string n = std::to_string(k % 10);
    return "如果[号码(1)>13]\r\n"
           "压大()\r\n"
           "否则[]\r\n"
           "压小()\r\n"
           "如果[号码(1)%3=号码(2)%3] 并且 如果[号码(3)<>号码(1)]\r\n"
           "去号3余(号码(1)%3)\r\n"
           "如果[胜负(1)=负] 或者 如果[十位(1)>" +
           n +
           "]\r\n"
           "压号(号码(2)) 压号尾数(个位(1)+" +
           n +
           ")\r\n"
           "[]\r\n"
           "去号((号码(1)+号码(2)+" +
           n + ")%28)\r\n";
}

class ProgramFolder {
  public:
    explicit ProgramFolder(int scripts) {
        const fs::path& dir = m_dir.path();
        fs::create_directories(dir / "Script");
        for (int k = 0; k < scripts; ++k)
            std::ofstream(dir / "Script" / ("s" + std::to_string(100 + k) + ".ini"),
                          std::ios::binary)
                << brennix::utf8ToGbk(scriptText(k));
        std::ofstream(dir / "config.ini", std::ios::binary)
            << brennix::utf8ToGbk("[setting]\r\nhot=10\r\n[对号配置]\r\nh0=s100\r\nh13=s101\r\n");
    }
    const fs::path& path() const { return m_dir.path(); }

  private:
    brennix::bench::TempDir m_dir;
};

void loadWithScripts(benchmark::State& state) {
    const int draws = static_cast<int>(state.range(0));
    const int scripts = static_cast<int>(state.range(1));
    const ProgramFolder folder(scripts);
    const std::string text = handOver(draws);
    for (auto _ : state) {
        brennix::Engine engine(folder.path());
        engine.setGameId("pc28");
        engine.loadSettings();
        engine.history().loadHistory(text);
        const auto& table = engine.scriptTable();
        if (table.rowCount() != scripts ||
            (scripts > 0 && table.cellText(0, brennix::modecol::Rounds).empty()))
            state.SkipWithError("scripts were not scored");
        benchmark::DoNotOptimize(table.cellText(0, brennix::modecol::Wins));
    }
    state.counters["script_runs_per_second"] = benchmark::Counter(
        static_cast<double>(draws) * scripts, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(loadWithScripts)
    ->Args({10000, 20})
    ->Args({5000, 20})
    ->Args({10000, 10})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One run of one compiled script against the engine's context.
void runOneScript(benchmark::State& state) {
    const ProgramFolder folder(1);
    brennix::Engine engine(folder.path());
    engine.history().loadHistory(handOver(100));
    for (auto _ : state) benchmark::DoNotOptimize(engine.scriptEngine().run("s100"));
}
BENCHMARK(runOneScript);

// One line of many value calls whose arguments hold parentheses ("号码((1))"): it should cost
// about as much as the same calls without them, growing linearly in the calls. `distinct`
// gives every call its own argument (most beyond the history, so their values are empty).
std::string parenthesisedCallsLine(int calls, bool withParentheses, bool distinct) {
    std::string line = "[]\r\n压号(";
    for (int k = 0; k < calls; ++k) {
        const std::string position = std::to_string(distinct ? k : 1);
        line += withParentheses ? "号码((" + position + "))" : "号码(" + position + ")";
    }
    return line + ")\r\n";
}

void parenthesisedValueCalls(benchmark::State& state) {
    const int calls = static_cast<int>(state.range(0));
    const bool withParentheses = state.range(1) != 0;
    const bool distinct = state.range(2) != 0;
    brennix::DrawHistory history;
    history.setGameId("pc28");
    history.loadHistory(handOver(100));
    const brennix::TablesScriptContext context(history);
    const brennix::CompiledScript script(parenthesisedCallsLine(calls, withParentheses, distinct));
    for (auto _ : state) benchmark::DoNotOptimize(script.run(context));
    state.SetComplexityN(calls);
}
BENCHMARK(parenthesisedValueCalls)
    ->ArgsProduct({{3000, 30000}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
