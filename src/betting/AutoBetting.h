#pragma once
// Automatic betting: start and stop, the multiplier menu, the bet decision at the round's
// bet moment, the stake computation, the submission and the settlement after the draw.
// Everything runs on the engine's thread; site work comes and goes through BetSources.

#include "betting/BetJournal.h"
#include "betting/BetSources.h"
#include "betting/BettingLists.h"
#include "core/EngineEvent.h"
#include "core/Signal.h"

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace brennix {

class BetBoard;
class DrawHistory;
class MessageLog;
class ModeTable;
class Random;
class RoundCycle;
class RoundParameters;
class Settings;
class StatusBar;
struct ModeRow;

// An entry of the menu "参数右键" on the round parameters.
struct MenuEntry {
    std::string text;
    bool checkable = false;
    bool checked = false;
    ConfigPrompt prompt;  // for the two entries that ask for a text
};

class AutoBetting {
  public:
    struct Context {
        BetBoard& board;
        BetMethodList& methods;
        AuxSettingsList& aux;
        RoundParameters& parameters;
        RoundCycle& cycle;
        DrawHistory& history;
        const Settings& settings;
        StatusBar& statusBar;
        MessageLog& log;
        Random& random;
        std::function<std::string()> gameId;
        std::function<std::string(const std::string&)> readSettingNow;  // config.ini now
        std::function<std::filesystem::path()> programDir;
    };
    // The tables the decision reads; any of them may be missing.
    struct Tables {
        const ModeTable* system = nullptr;
        const ModeTable* removal = nullptr;
        ModeTable* scripts = nullptr;
        std::function<std::string(int)> advancedNumbers;  // "脚本号码" of the check's row n
        std::function<void(const std::string&)> runScript;  // for what it switches to
        std::function<std::array<double, 28>()> liveOdds;  // first data row of the odds
        // The live odds of an open issue, when the odds statistics have read them for it.
        std::function<std::optional<std::array<double, 28>>(const std::string& issue)> issueOdds;
    };

    explicit AutoBetting(Context context);

    void setTables(Tables tables) { m_tables = std::move(tables); }
    void setSubmitter(BetSubmitter* submitter) { m_submitter = submitter; }
    void setRemainderSource(RemainderPredictionSource* source) { m_remainderSource = source; }
    // The balance stakes are sized on when it is lower than the one shown (a site's lowest
    // balance since the previous draw); nothing: the shown balance.
    void setStakeBalance(std::function<std::optional<double>()> source) {
        m_stakeBalance = std::move(source);
    }

    // "开始" and "停止"; the stop rules only set the caption.
    void startAutoBetting();
    void stopAutoBetting();
    // Automatic betting stops until the user presses "开始" again (which is enabled again).
    void pauseAutoBetting();
    bool startEnabled() const { return m_startEnabled; }
    // Another game was chosen: automatic betting stops (when it runs) and the bets of the
    // game left that wait for their draw or their stakes are forgotten.
    void leaveGame();

    // The menu "参数右键".
    std::vector<MenuEntry> multiplierMenu() const;
    void setCurrentMultiplier(const std::string& text);  // "修改当前倍数"
    void setCustomMultipliers(const std::string& text);  // "输入自定义倍数"
    bool useCustomMultipliers() const { return m_useCustom; }
    bool customReverseAfterWin() const { return m_customReverse; }
    void setUseCustomMultipliers(bool on) { m_useCustom = on; }
    void setCustomReverseAfterWin(bool on) { m_customReverse = on; }

    // The round.
    void decideBet();
    void computeStakes();
    void scaleToBase();  // also "梭哈"
    void submitBet();    // also "投注"
    void settle();
    void settleRecord(BetRecord record);
    // The expected value of the board as it would be sent now for the game's variant.
    double boardExpectedValue() const;
    // A site's bet, once: its record row after its draw (written into history row
    // `historyRow`, none when -1) moves the profit, streaks and multiplier on.
    void settleSiteBet(BetRecord record, int historyRow);
    // A site's bet on the open issue, shown as the pending top row until its draw.
    void showPendingBet(BetRecord record);

    // The test game: login and made-up history, and the stakes of the open local bet.
    void loginTestGame();
    void downloadTestHistory();
    const std::array<long long, 28>& testBetAmounts() const { return m_testBetAmounts; }

    long long lossPause() const { return m_lossPause; }
    long long winPause() const { return m_winPause; }
    const std::string& fillList() const { return m_fillList; }

    // A message box titled "提示" that the host shows (information icon).
    Signal<const std::string&> messageBox;
    // A stop rule ended automatic betting (the engine passes it on to its events).
    Signal<const EngineEvent&> stopped;
    // A slip was sent (for hosts that trace the play).
    Signal<const BetSlip&> betSubmitted;
    // A bet's settlement is final: issue, stake, payout, profit, the balance after it, the
    // multiplier and expected value it was sent with (site and time are the host's).
    Signal<const SettledBet&> betSettled;

  private:
    // decision
    bool repeatAfterMiss();
    void smartSelection();
    void fillFromTable(const ModeTable* table, bool gated);
    void addFromTable(const ModeTable* table);
    void runTickedScripts();
    void switchScript();
    void fillAdvanced();
    void startRemainderPrediction();
    void onRemainderPrediction(const std::string& issue, const std::string& group);
    void stakeQuantityFile();
    void computeOrWait();
    bool passesTaskGate(const ModeRow& row) const;
    std::string nextIssue() const;
    // stakes
    void removeByRemovalModes();
    void scrambleStakes();
    std::string negativeTotalReason() const;
    void countPause(long long& counter, int row, const std::string& streak);
    // The balance that sizes stakes and checks the stop rules, and the one the status bar shows.
    double balance() const;
    double shownBalance() const;
    // submission
    BetSlip makeSlip(int variant) const;
    void slipSent(const BetSlip& slip);
    std::string stakeProblem() const;
    void send28();
    bool deductTestStake(const BetSlip& slip);
    // settlement
    BetRecord testBetRecord();
    void settleDraw(const BetRecord& record, int historyRow);
    void reportSettled(const BetRecord& record, double profit);
    void winStep();
    void lossStep();
    void applyStopRules();
    void stopByRule(const std::string& line, int lineColour);
    std::string customItem(long long index, bool& found) const;

    Context m_c;
    Tables m_tables;
    BetSubmitter* m_submitter = nullptr;
    RemainderPredictionSource* m_remainderSource = nullptr;
    std::function<std::optional<double>()> m_stakeBalance;

    bool m_startEnabled = true;
    bool m_useCustom = false;
    bool m_customReverse = false;
    long long m_lossPause = 0;
    long long m_winPause = 0;
    std::string m_fillList;
    std::array<long long, 28> m_testBetAmounts{};
    // What the bets of the open issues were sent with, until they settle.
    struct SentBet {
        double ev = 0;
        std::string multiplier;
    };
    std::map<std::string, SentBet> m_sentBets;

    // The remainder-3 prediction of the current round: its issue while it is awaited, and
    // whether the stake computation waits for it.
    std::string m_remainderIssue;
    bool m_deciding = false;
    bool m_computationWaits = false;
};

}  // namespace brennix
