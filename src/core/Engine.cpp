#include "core/Engine.h"

#include "core/IniFile.h"
#include "core/Text.h"

namespace brennix {

Engine::Engine(std::filesystem::path programDir) : m_programDir(std::move(programDir)) {
    m_history.setMessageLog(&m_log);
    m_history.setHotWindowSource(
        [this] { return static_cast<int>(readWhole(readSettingNow("hot"))); });
    m_subscriptions.push_back(m_history.drawLoaded.connect([this] { onDrawLoaded(); }));
    m_subscriptions.push_back(
        m_history.loadFinished.connect([this](int items) { onLoadFinished(items); }));
    m_subscriptions.push_back(m_history.drawAppended.connect([this] { onDrawAppended(); }));
}

Engine::~Engine() = default;

void Engine::setGameId(const std::string& gameId) {
    m_gameId = gameId;
    m_history.setGameId(gameId);
}

void Engine::loadSettings() { m_settings.load(IniFile::load(configPath())); }

void Engine::saveSettings() {
    IniFile ini = IniFile::load(configPath());
    m_settings.save(ini);
    ini.save();  // a failed write is not reported; the line below is logged regardless
    m_log.log("保存配置", colour::kRed);
}

std::string Engine::readSettingNow(const std::string& key) const {
    return readIniValue(configPath(), kSettingSection, key);
}

std::vector<std::string> Engine::summaryCaptions() const {
    const SummaryCounts c = m_history.summary();
    auto caption = [](const char* name, long long n) { return name + std::to_string(n) + "次"; };
    return {caption("大:", c.big),    caption("小:", c.small), caption("中:", c.middle),
            caption("边:", c.edge),   caption("单:", c.odd),   caption("双:", c.even)};
}

// A loaded draw: system modes, removal modes, then the scripts score and predict.
void Engine::onDrawLoaded() {}

// After the last loaded draw: the advanced number check, the newest draw in the status
// bar, the summary counters.
void Engine::onLoadFinished(int /*items*/) {
    showNewestDraw();
    summaryChanged.emit();
}

// A live or test draw: status bar, then system modes, removal modes, the advanced check,
// the removal chance report and the scripts re-score; then the board is emptied.
void Engine::onDrawAppended() {
    showNewestDraw();
    summaryChanged.emit();
}

void Engine::showNewestDraw() {
    if (m_history.rowCount() == 0) return;
    m_statusBar.setIssue(m_history.issueText(0));
    m_statusBar.setSumIcon(m_history.sum(0));
}

}  // namespace brennix
