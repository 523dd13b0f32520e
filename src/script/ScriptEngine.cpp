#include "script/ScriptEngine.h"

#include "modes/ModeTable.h"
#include "script/ScriptStore.h"

namespace brennix {

ScriptOutcome ScriptEngine::run(std::string_view name) {
    // A run asks the store for nothing, so the store's own reference serves.
    const auto& script = m_store.compiled(name);
    ScriptOutcome outcome = script->run(m_context);
    if (outcome.switchTo) switchTo(*outcome.switchTo);
    return outcome;
}

void ScriptEngine::runForSwitch(std::string_view name) {
    const auto& script = m_store.compiled(name);
    if (!script->maySwitch()) return;
    const ScriptOutcome outcome = script->run(m_context);
    if (outcome.switchTo) switchTo(*outcome.switchTo);
}

// Ticks the rows of that name and unticks every other row. The run never reads the ticks,
// so applying the last switch after the run is the same as applying each as it came.
void ScriptEngine::switchTo(const std::string& name) {
    if (!m_scriptTable) return;
    std::vector<bool> ticks;
    for (int i = 0; i < m_scriptTable->rowCount(); ++i)
        ticks.push_back(m_scriptTable->row(i).name == name);
    m_scriptTable->setTicks(ticks);
}

}  // namespace brennix
