#include "engine/Engine.h"

#include "core/DefaultConfig.h"
#include "core/IniFile.h"
#include "core/Text.h"
#include "core/UpdateNote.h"
#include "engine/OutsideFeatures.h"
#include "modes/SystemModes.h"

namespace brennix {

Engine::Engine(std::filesystem::path programDir)
    : m_programDir(std::move(programDir)),
      m_missRecords(m_programDir / "temp"),
      m_systemModes(ModeTableKind::System, systemModeNames()),
      m_removalModes(ModeTableKind::Removal, removalModeNames()),
      m_scriptTable(ModeTableKind::Scripts),
      m_scriptStore(m_programDir),
      m_scriptContext(m_history),
      m_scriptEngine(m_scriptStore, m_scriptContext, &m_scriptTable),
      m_scriptLibrary({m_scriptStore, m_scriptEngine, m_scriptTable, m_systemModes, m_removalModes,
                       m_history, m_log}),
      m_config(m_programDir / "config.ini"),
      m_roundCycle(m_roundParameters, m_settings, m_statusBar, m_log, m_random),
      m_autoBetting({m_board, m_betMethods, m_auxSettings, m_roundParameters, m_roundCycle,
                     m_history, m_settings, m_statusBar, m_log, m_random,
                     [this] { return m_gameId; },
                     [this](const std::string& key) { return readSettingNow(key); },
                     [this] { return m_programDir; }}),
      m_boardButtons(m_board),
      m_siteSession(*this),
      m_journal(m_programDir / kJournalFileName) {
    wireBetting();
    for (ModeTable* table : {&m_systemModes, &m_removalModes, &m_scriptTable}) {
        table->setMessageLog(&m_log);
        table->setMissRecords(&m_missRecords);
    }
    m_scriptContext.setTable(ModeTableKind::System, &m_systemModes);
    m_scriptContext.setTable(ModeTableKind::Removal, &m_removalModes);
    m_scriptContext.setTable(ModeTableKind::Scripts, &m_scriptTable);
    m_scriptContext.setHotWindowSource([this] { return readInt(m_settings.hot); });
    m_scriptStore.setRefusalReporter(
        [this](const std::string& text) { m_log.log(text, colour::kRed); });
    m_scriptLibrary.listScripts(true);  // the script list and table are filled at start
    deleteMissRecords();
    m_history.setMessageLog(&m_log);
    m_history.setHotWindowSource([this] { return readInt(readSettingNow("hot")); });
    m_subscriptions.push_back(m_history.drawLoaded.connect([this] { onDrawLoaded(); }));
    m_subscriptions.push_back(
        m_history.loadFinished.connect([this](int items) { onLoadFinished(items); }));
    m_subscriptions.push_back(m_history.drawAppended.connect([this] { onDrawAppended(); }));
    m_outside = std::make_unique<OutsideFeatures>(*this);
    // PcRoundTime takes the network clock's year; every site poll recomputes the odds timer.
    m_siteSession.setNetworkYear([this] { return m_outside->networkYear(); });
    m_subscriptions.push_back(
        m_siteSession.oddsPeriod.connect([this](int) { m_outside->recomputeOddsPeriod(); }));
}

Engine::~Engine() = default;

void Engine::setGameId(const std::string& gameId) {
    m_gameId = gameId;
    m_history.setGameId(gameId);
    m_board.setVariant(variantOf(gameId));
}

void Engine::loadSettings() {
    IniFile ini = m_config.current();
    if (m_config.problem() != FileProblem::None)
        m_log.log("无法读取设置文件 " + configPath().string() + ": " +
                      fileProblemText(m_config.problem()) + "，使用空白设置",
                  colour::kRed);
    for (const auto& [key, value] : m_settingOverrides) ini.set(kSettingSection, key, value);
    m_settings.load(ini);
    m_betMethods.setTicks(m_settings.ticks[3]);
    m_auxSettings.setTicks(m_settings.ticks[4]);
    m_systemModes.setTicks(m_settings.ticks[0]);
    m_removalModes.setTicks(m_settings.ticks[1]);
    m_scriptTable.setTicks(m_settings.ticks[2]);
    for (int row = 0; row < AdvancedCheck::kRows; ++row) {
        std::string& name = m_settings.advancedScripts[static_cast<std::size_t>(row)];
        if (ScriptStore::refusal(name)) name.clear();  // no file may be run under it
        m_advancedCheck.setScriptName(row, name);
    }
}

void Engine::saveSettings() {
    IniFile ini = IniFile::load(configPath());
    m_settings.ticks[0] = m_systemModes.ticks();
    m_settings.ticks[1] = m_removalModes.ticks();
    m_settings.ticks[2] = m_scriptTable.ticks();
    m_settings.ticks[3] = m_betMethods.ticks();
    m_settings.ticks[4] = m_auxSettings.ticks();
    m_settings.keepInRange();
    m_settings.save(ini);
    ini.save();  // a failed write is not reported; the line below is logged regardless
    m_config.invalidate();
    m_log.log("保存配置", colour::kRed);
}

std::string Engine::readSettingNow(const std::string& key) const {
    constexpr std::size_t kMaxKeptKeys = 256;
    const std::uint64_t version = m_config.version();
    if (version != m_settingsNowVersion || m_settingsNow.size() >= kMaxKeptKeys) {
        m_settingsNow.clear();
        m_settingsNowVersion = version;
    }
    auto kept = m_settingsNow.find(key);
    if (kept == m_settingsNow.end()) kept = m_settingsNow.emplace(key, settingInRangeNow(key)).first;
    return kept->second;
}

std::string Engine::settingInRangeNow(const std::string& key) const {
    if (auto found = m_settingOverrides.find(key); found != m_settingOverrides.end())
        return settingInRange(key, found->second);
    return settingInRange(key, m_config.value(kSettingSection, key));
}

void Engine::overrideSetting(const std::string& key, const std::string& value) {
    m_settingOverrides[key] = value;
    m_settingsNow.clear();
    ++m_overrideChanges;
}

// The round cycle closes each round through the board, the test game and the betting
// rules; the board's buttons reach the rules that need more than the board.
void Engine::wireBetting() {
    m_roundCycle.setHooks(
        {[this] { return isTestGame(); }, [this] { return readSettingNow("qz28"); },
         [this] { makeTestDraw(); }, [this] { m_autoBetting.settle(); },
         [this] {
             if (m_siteSession.allowBetMoment()) m_autoBetting.decideBet();
         },
         [this] { m_board.clearBoard(); }});
    m_roundCycle.setPollSource(&m_siteSession);
    m_autoBetting.setSubmitter(&m_siteSession);
    m_autoBetting.setStakeBalance([this]() -> std::optional<double> {
        if (isTestGame()) return std::nullopt;
        return m_siteSession.stakeBalance();
    });
    m_subscriptions.push_back(
        m_autoBetting.stopped.connect([this](const EngineEvent& event) { events.emit(event); }));
    AutoBetting::Tables tables;
    tables.system = &m_systemModes;
    tables.removal = &m_removalModes;
    tables.scripts = &m_scriptTable;
    tables.advancedNumbers = [this](int row) { return m_advancedCheck.numbers(row); };
    tables.runScript = [this](const std::string& name) { m_scriptEngine.runForSwitch(name); };
    auto liveOdds = [this] {
        std::array<double, BetBoard::kBoxes> odds{};  // no odds loaded: every box reads 0
        if (m_oddsSource)
            for (int n = 0; n < BetBoard::kBoxes; ++n)
                odds[static_cast<std::size_t>(n)] = m_oddsSource->currentOdds(n);
        return odds;
    };
    tables.liveOdds = liveOdds;
    tables.issueOdds = [this](const std::string& issue) { return issueOdds(issue); };
    m_autoBetting.setTables(std::move(tables));
    m_subscriptions.push_back(
        m_autoBetting.betSettled.connect([this](const SettledBet& bet) { journalBet(bet); }));
    m_journal.setProblemReporter(
        [this](const std::string& text) { m_log.log(text, colour::kRed); });
    BoardServices services;
    services.hotList = [this] { return hotList(m_history, readInt(readSettingNow("hot"))); };
    services.randomRemoveCells = [this] {
        return std::pair{m_auxSettings.config(aux::RandomRemoval, 1),
                         m_auxSettings.config(aux::RandomRemoval, 2)};
    };
    services.liveOdds = liveOdds;
    services.allIn = [this] { m_autoBetting.scaleToBase(); };
    services.submit = [this] { m_autoBetting.submitBet(); };
    services.random = &m_random;
    m_boardButtons.setServices(std::move(services));
}

void Engine::journalBet(SettledBet bet) {
    bet.site = isTestGame() ? "本地" : m_siteHost;
    m_journal.onBetSettled(std::move(bet));
}

// PC蛋蛋's odds grid, when its top row is the issue's: the odds the bet will be paid at.
std::optional<std::array<double, 28>> Engine::issueOdds(const std::string& issue) const {
    if (m_gameId != kOddsGameId || !m_outside) return std::nullopt;
    const OddsGrid& grid = m_outside->oddsGrid();
    if (grid.rowCount() == 0 || grid.row(0).issue != issue) return std::nullopt;
    std::array<double, 28> odds{};
    for (int n = 0; n < 28; ++n) odds[static_cast<std::size_t>(n)] = grid.currentOdds(n);
    return odds;
}

void Engine::makeTestDraw() {
    if (m_testDrawSource)
        m_testDrawSource();
    else
        m_history.makeTestDraw(m_random);
}

std::vector<std::string> Engine::summaryCaptions() const {
    const SummaryCounts c = m_history.summary();
    auto caption = [](const char* name, long long n) { return name + std::to_string(n) + "次"; };
    return {caption("大:", c.big),  caption("小:", c.small), caption("中:", c.middle),
            caption("边:", c.edge), caption("单:", c.odd),   caption("双:", c.even)};
}

// A loaded draw: system modes, removal modes, then the scripts score and predict.
void Engine::onDrawLoaded() {
    if (!m_loadRunning) {
        m_loadRunning = true;
        m_missRecords.setDeferred(true);  // written once at the end of the load
        m_scriptStore.setHeld(true);      // the script files are read once for the load
        // Nothing can change config.ini while the load blocks the window, so the keys of
        // the removal modes are read once per load, as the hot window of the marks is.
        m_removalSettings = readRemovalSettingsNow();
    }
    scoreAndPredictModes();
    m_scriptLibrary.scoreAndPredictScripts(true);
}

// After the last loaded draw: the advanced number check, the newest draw in the status
// bar, the summary counters.
void Engine::onLoadFinished(int /*items*/) {
    m_loadRunning = false;
    m_missRecords.setDeferred(false);
    m_scriptStore.setHeld(false);
    runAdvancedCheck();
    showNewestDraw();
    m_roundCycle.start();
    summaryChanged.emit();
}

// A live or test draw: status bar, then system modes, removal modes, the advanced check,
// the removal chance report and the scripts re-score; then the board is emptied.
void Engine::onDrawAppended() {
    showNewestDraw();
    m_removalSettings = readRemovalSettingsNow();
    scoreAndPredictModes();
    runAdvancedCheck();
    chanceReport(m_systemModes, m_removalModes, m_history, m_log);
    m_scriptLibrary.scoreAndPredictScripts(true);
    m_board.clearBoard();
    summaryChanged.emit();
}

// Each table is scored before its own predictions are recomputed: system modes, then
// removal modes (which also write the system row "战神模式").
void Engine::scoreAndPredictModes() {
    m_systemModes.scoreDraw(m_history);
    predictSystemModes(m_systemModes, m_history);
    m_removalModes.scoreDraw(m_history);
    predictRemovalModes(m_removalModes, m_systemModes, m_history, m_removalSettings, m_random);
}

// The six keys as they are now, with the in-memory overrides on top; read again when
// config.ini was read again or an override changed.
RemovalSettings Engine::readRemovalSettingsNow() const {
    const std::pair read{m_config.version(), m_overrideChanges};
    if (read == m_removalKeysRead) return m_removalKeys;
    RemovalSettings settings;
    for (int m = 3; m <= 7; ++m)
        settings.coldDepth[static_cast<std::size_t>(m - 3)] =
            readWhole(readSettingNow("lys" + std::to_string(m)));
    settings.hot = readWhole(readSettingNow("hot"));
    m_removalKeys = settings;
    m_removalKeysRead = read;
    return settings;
}

void Engine::runAdvancedCheck() {
    m_advancedCheck.checkAdvanced(
        m_history, [this](const std::string& name) { return m_scriptEngine.run(name).selection; });
}

void Engine::assignAdvancedScript(int row, const std::string& name) {
    if (row < 0 || row >= AdvancedCheck::kRows) return;
    if (!name.empty() && ScriptStore::refusal(name)) return;
    m_advancedCheck.setScriptName(row, name);
    m_settings.advancedScripts[static_cast<std::size_t>(row)] = name;
    writeIniValue(configPath(), kAdvancedSection, "h" + std::to_string(row), name);
    m_config.invalidate();
}

void Engine::startUp() {
    installDefaultConfig(m_programDir);
    deleteMissRecords();
}

void Engine::shutDown() { deleteMissRecords(); }

void Engine::showUpdateNote() {
    if (const auto note = takeUpdateNote(m_programDir))
        m_log.log(note->text, note->complete ? colour::kBlue : colour::kRed);
}

// One file per row name of the mode tables (the script table's names join these).
void Engine::deleteMissRecords() {
    std::vector<std::string> names = m_systemModes.names();
    for (auto& name : m_removalModes.names()) names.push_back(name);
    for (auto& name : m_scriptTable.names()) names.push_back(name);
    m_missRecords.deleteRecords(names);
}

void Engine::showNewestDraw() {
    if (m_history.rowCount() == 0) return;
    m_statusBar.setIssue(m_history.issueText(0));
    m_statusBar.setSumIcon(m_history.sum(0));
}

}  // namespace brennix
