#pragma once
// The engine owns every table and runs every rule on them. A host (the window, the CLI
// or a test with a simulated clock) drives it from one thread: it starts no threads and
// no timers and takes no locks.

#include "betting/AutoBetting.h"
#include "betting/BetJournal.h"
#include "betting/BettingLists.h"
#include "board/BetBoard.h"
#include "board/BoardButtons.h"
#include "core/CachedIniFile.h"
#include "core/DrawHistory.h"
#include "core/MessageLog.h"
#include "core/Random.h"
#include "core/RoundCycle.h"
#include "core/RoundParameters.h"
#include "core/Settings.h"
#include "core/StatusBar.h"
#include "engine/SiteSession.h"
#include "modes/AdvancedCheck.h"
#include "modes/MissRecords.h"
#include "modes/ModeTable.h"
#include "modes/RemovalModes.h"
#include "script/ScriptContext.h"
#include "script/ScriptEngine.h"
#include "script/ScriptLibrary.h"
#include "script/ScriptStore.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brennix {

class OutsideFeatures;

class Engine {
  public:
    explicit Engine(std::filesystem::path programDir);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const std::filesystem::path& programDir() const { return m_programDir; }
    std::filesystem::path configPath() const { return m_programDir / "config.ini"; }

    // The selected game ("qz28" is the test game).
    const std::string& gameId() const { return m_gameId; }
    void setGameId(const std::string& gameId);
    bool isTestGame() const { return m_gameId == kTestGameId; }
    // The site's own key for the game and its server from sever.ini (the game menu).
    const std::string& gameCode() const { return m_gameCode; }
    void setGameCode(const std::string& code) { m_gameCode = code; }
    const std::string& siteHost() const { return m_siteHost; }
    void setSiteHost(const std::string& host) { m_siteHost = host; }

    // Settings: loadSettings at start, saveSettings for "保存设置". A config.ini that cannot
    // be read (a folder, too large) leaves the settings empty and says so in the log.
    void loadSettings();
    void saveSettings();
    // Why config.ini could not be read when it was last read (None: read, or no file).
    FileProblem settingsProblem() const { return m_config.problem(); }
    // A key of section "setting" read from config.ini at the moment of use (from a parsed
    // copy kept until the file changes), brought into range as loadSettings does.
    std::string readSettingNow(const std::string& key) const;
    // A value that stands in for a key of section "setting" in memory, for loadSettings and
    // readSettingNow alike, without touching config.ini (brennix-cli play --set).
    void overrideSetting(const std::string& key, const std::string& value);

    DrawHistory& history() { return m_history; }
    const DrawHistory& history() const { return m_history; }
    MessageLog& log() { return m_log; }
    Settings& settings() { return m_settings; }
    const Settings& settings() const { return m_settings; }
    StatusBar& statusBar() { return m_statusBar; }
    Random& random() { return m_random; }

    // The mode tables: the system modes and the removal modes, with the miss records of the
    // prediction tables (folder "temp" beside the program).
    ModeTable& systemModes() { return m_systemModes; }
    const ModeTable& systemModes() const { return m_systemModes; }
    ModeTable& removalModes() { return m_removalModes; }
    const ModeTable& removalModes() const { return m_removalModes; }
    MissRecords& missRecords() { return m_missRecords; }

    // Scripts: the script table (one row per script file, filled at start), the script
    // folder, the interpreter over the engine's tables, and the script commands.
    ModeTable& scriptTable() { return m_scriptTable; }
    const ModeTable& scriptTable() const { return m_scriptTable; }
    ScriptStore& scriptStore() { return m_scriptStore; }
    // Held, config.ini is read once and its kept copy serves every key read at use.
    void setSettingsHeld(bool held) { m_config.setHeld(held); }
    ScriptEngine& scriptEngine() { return m_scriptEngine; }
    ScriptLibrary& scriptLibrary() { return m_scriptLibrary; }
    // The odds table the odds statements read; until one is set odds read 0, unmarked.
    // The board's odds balancing reads the same odds.
    void setOddsSource(const OddsSource* odds) {
        m_scriptContext.setOddsSource(odds);
        m_oddsSource = odds;
    }

    // The odds statistics, the prediction service, the network clock and the relief tools.
    OutsideFeatures& outside() { return *m_outside; }

    // The advanced number check; assigning a script to a row also writes "h" + row of
    // section "对号配置".
    AdvancedCheck& advancedCheck() { return m_advancedCheck; }
    const AdvancedCheck& advancedCheck() const { return m_advancedCheck; }
    void assignAdvancedScript(int row, const std::string& name);

    // Betting: the bet board and its buttons, the round parameters and the round cycle, the
    // bet-method and auxiliary lists, and automatic betting.
    BetBoard& board() { return m_board; }
    BoardButtons& boardButtons() { return m_boardButtons; }
    RoundParameters& roundParameters() { return m_roundParameters; }
    RoundCycle& roundCycle() { return m_roundCycle; }
    BetMethodList& betMethods() { return m_betMethods; }
    AuxSettingsList& auxSettings() { return m_auxSettings; }
    AutoBetting& autoBetting() { return m_autoBetting; }
    // The test game's login: it always succeeds and makes up the history.
    void loginTestGame() {
        m_journal.testGameRestarted();
        m_autoBetting.loginTestGame();
    }
    // The journal of settled bets (journal.csv beside the program).
    BetJournal& journal() { return m_journal; }
    // The selected site: captcha, login, history download, polls and bets as jobs for the
    // host's workers.
    SiteSession& siteSession() { return m_siteSession; }
    // Where the test game's draws come from: random draws unless a source is set (a
    // backtest hands the draws of a real history).
    void setTestDrawSource(std::function<void()> source) { m_testDrawSource = std::move(source); }

    // Start-up and shutdown of the program: the miss records of the previous run (or of
    // this one) are deleted. Start-up first gives a program folder without config.ini the
    // default settings shipped beside the program (call it before loadSettings).
    void startUp();
    void shutDown();
    // The outcome of the updater's run before this start ("已更新到 1.3", "更新未完成: …"),
    // logged once: the note Quillet left beside the settings is removed.
    void showUpdateNote();

    // Summary captions "大:B次" ... "双:V次" (labels 61 .. 66).
    std::vector<std::string> summaryCaptions() const;
    Signal<> summaryChanged;
    // What the user must hear about even with the window hidden (see EngineEvent).
    EngineEventSignal events;
    // PC蛋蛋's live odds of an open issue, when its odds grid shows that issue on top.
    std::optional<std::array<double, 28>> issueOdds(const std::string& issue) const;

  private:
    void onDrawLoaded();
    void onLoadFinished(int items);
    void onDrawAppended();
    void showNewestDraw();
    void scoreAndPredictModes();
    RemovalSettings readRemovalSettingsNow() const;
    std::string settingInRangeNow(const std::string& key) const;
    void runAdvancedCheck();
    void deleteMissRecords();
    void wireBetting();
    void makeTestDraw();
    void journalBet(SettledBet bet);

    std::filesystem::path m_programDir;
    std::string m_gameId;
    std::string m_gameCode;
    std::string m_siteHost;
    Settings m_settings;
    MessageLog m_log;
    DrawHistory m_history;
    StatusBar m_statusBar;
    Random m_random;
    MissRecords m_missRecords;
    ModeTable m_systemModes;
    ModeTable m_removalModes;
    ModeTable m_scriptTable;
    ScriptStore m_scriptStore;
    TablesScriptContext m_scriptContext;
    ScriptEngine m_scriptEngine;
    ScriptLibrary m_scriptLibrary;
    AdvancedCheck m_advancedCheck;
    RemovalSettings m_removalSettings;  // "lys3" .. "lys7" and "hot", read per computation
    std::map<std::string, std::string> m_settingOverrides;
    mutable CachedIniFile m_config;  // config.ini as last read, for the keys read at use
    // The keys read at use, in range, while config.ini and the overrides stay as they were.
    mutable std::map<std::string, std::string, std::less<>> m_settingsNow;
    mutable std::uint64_t m_settingsNowVersion = 0;
    std::uint64_t m_overrideChanges = 0;
    // The removal keys as last read, and the file version and override count they were
    // read at.
    mutable RemovalSettings m_removalKeys;
    mutable std::optional<std::pair<std::uint64_t, std::uint64_t>> m_removalKeysRead;
    const OddsSource* m_oddsSource = nullptr;
    BetBoard m_board;
    RoundParameters m_roundParameters;
    RoundCycle m_roundCycle;
    BetMethodList m_betMethods;
    AuxSettingsList m_auxSettings;
    AutoBetting m_autoBetting;
    BoardButtons m_boardButtons;
    SiteSession m_siteSession;
    BetJournal m_journal;
    std::function<void()> m_testDrawSource;
    std::unique_ptr<OutsideFeatures> m_outside;
    bool m_loadRunning = false;  // between the first loaded draw and the end of the load
    std::vector<Subscription> m_subscriptions;
};

}  // namespace brennix
