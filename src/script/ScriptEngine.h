#pragma once
// Runs scripts by name: the file of that name as it is on disk now, against the context's
// history and tables. The one thing a run changes outside itself is the ticks of the script
// table ("切换脚本(").

#include "script/ScriptInterpreter.h"

#include <string>
#include <string_view>

namespace brennix {

class ModeTable;
class ScriptContext;
class ScriptStore;

class ScriptEngine {
  public:
    ScriptEngine(ScriptStore& store, const ScriptContext& context, ModeTable* scriptTable = nullptr)
        : m_store(store), m_context(context), m_scriptTable(scriptTable) {}

    // The selection of the named script; a missing script selects nothing.
    ScriptOutcome run(std::string_view name);
    // The result text: 28 cells, each "压" or empty, each followed by ",".
    std::string runScript(std::string_view name) { return run(name).resultText(); }
    // Runs the named script for its switch alone: a script that can never switch is not run
    // (its file is still looked at, as for any run).
    void runForSwitch(std::string_view name);

  private:
    void switchTo(const std::string& name);

    ScriptStore& m_store;
    const ScriptContext& m_context;
    ModeTable* m_scriptTable;
};

}  // namespace brennix
