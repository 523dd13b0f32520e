// The bet decision: at the round's bet moment the ticked bet methods fill the board with
// standard stakes, in a fixed order, and the stake computation takes over once.

#include "betting/AutoBetting.h"
#include "board/BetBoard.h"
#include "core/DrawHistory.h"
#include "core/FileIo.h"
#include "core/GameRules.h"
#include "core/MessageLog.h"
#include "core/RoundParameters.h"
#include "core/Text.h"
#include "modes/ModeTable.h"

namespace brennix {
namespace {

constexpr double kStreakThreshold = 0.9;

// streak / best streak above 0.9; a best streak of 0 never counts.
bool nearBest(const Counter& streak, const Counter& best) {
    return best.value() != 0 &&
           static_cast<double>(streak.value()) / best.value() > kStreakThreshold;
}

}  // namespace

void AutoBetting::decideBet() {
    m_deciding = true;
    m_computationWaits = false;
    m_remainderIssue.clear();
    if (!repeatAfterMiss()) {
        if (m_c.methods.isTicked(method::Smart)) smartSelection();
        if (m_c.methods.isTicked(method::System)) fillFromTable(m_tables.system, true);
        if (m_c.methods.isTicked(method::Scripts)) {
            runTickedScripts();
            fillFromTable(m_tables.scripts, true);
        }
        if (m_c.methods.isTicked(method::Accumulate)) {
            addFromTable(m_tables.system);
            addFromTable(m_tables.scripts);
        }
        if (m_c.methods.isTicked(method::Advanced)) fillAdvanced();
        if (m_c.methods.isTicked(method::ScriptSwitch)) switchScript();
        if (m_c.methods.isTicked(method::Remainder3)) startRemainderPrediction();
        if (m_c.methods.isTicked(method::QuantityFile)) stakeQuantityFile();
    }
    m_deciding = false;
    computeOrWait();
}

// "未中追号": after a round that was not won, stake the previous numbers again.
bool AutoBetting::repeatAfterMiss() {
    if (!m_c.aux.isTicked(aux::RepeatAfterMiss) || m_c.board.lastBet().empty()) return false;
    if (m_c.parameters.value(param::WinStreak) != "0") return false;
    m_c.board.fillStandard(m_c.board.lastBet());
    // The stake computation inverts once more, so the same numbers are staked.
    if (m_c.aux.isTicked(aux::Invert)) m_c.board.invertBoard();
    return true;
}

bool AutoBetting::passesTaskGate(const ModeRow& row) const {
    if (!m_c.aux.isTicked(aux::Tasks)) return true;
    return m_c.aux.config(aux::Tasks, 1) == "0" ? taskReachedExactly(row) : taskReached(row);
}

void AutoBetting::fillFromTable(const ModeTable* table, bool gated) {
    if (!table) return;
    const bool checkTasks = gated && m_c.aux.isTicked(aux::Tasks);
    for (int i = 0; i < table->rowCount(); ++i) {
        if (!table->ticked(i)) continue;
        const ModeRow& row = table->row(i);
        if (checkTasks && !passesTaskGate(row)) continue;
        m_c.board.fillStandard(row.prediction.set());  // the members its text lists
    }
}

void AutoBetting::addFromTable(const ModeTable* table) {
    if (!table) return;
    for (int i = 0; i < table->rowCount(); ++i)
        if (table->ticked(i)) m_c.board.addStandard(table->row(i).prediction.set());
}

// Every ticked script runs once; a script may tick or untick scripts while it runs.
void AutoBetting::runTickedScripts() {
    if (!m_tables.scripts || !m_tables.runScript) return;
    for (int i = 0; i < m_tables.scripts->rowCount(); ++i)
        if (m_tables.scripts->ticked(i)) m_tables.runScript(m_tables.scripts->row(i).name);
}

// "智能投注": modes near their best winning streak bet against their prediction, modes near
// their worst losing streak bet on it (reversed for removal modes, which list what they
// remove). Each result is staked once per vote, on 4..23 only.
void AutoBetting::smartSelection() {
    std::array<int, 28> votes{};
    auto vote = [&](const std::string& list) {
        for (const auto& item : splitNonEmpty(list, ",")) {
            const long long n = readWhole(item);
            if (n >= 0 && n < 28) ++votes[static_cast<std::size_t>(n)];
        }
    };
    auto collect = [&](const ModeTable* table, bool removal) {
        if (!table) return;
        for (int i = 0; i < table->rowCount(); ++i) {
            const ModeRow& row = table->row(i);
            if (row.prediction.empty()) continue;
            const std::string list = row.prediction.text();
            const int coverage = coverageOf(row.prediction.set());
            if (removal ? coverage < 101 : coverage > 899) continue;
            if (nearBest(row.winStreak, row.maxWinStreak))
                vote(removal ? list : complementOf(list));
            if (nearBest(row.lossStreak, row.maxLossStreak))
                vote(removal ? complementOf(list) : list);
        }
    };
    collect(m_tables.system, false);
    collect(m_tables.removal, true);
    collect(m_tables.scripts, false);
    for (int n = 4; n <= 23; ++n)
        m_c.board.setBoxText(n, std::to_string(votes[static_cast<std::size_t>(n)] *
                                               standardProportion(GameVariant::V28, n)));
}

void AutoBetting::fillAdvanced() {
    if (!m_tables.advancedNumbers) return;
    const DrawHistory& history = m_c.history;
    const int sum = history.rowCount() > 0 && !history.isPending(0) ? history.sum(0) : 0;
    m_c.board.fillStandard(m_tables.advancedNumbers(sum));
}

// "脚本切换": after a win (rule "0") or a loss (any other rule) the next ticked script
// becomes current; its prediction is staked.
void AutoBetting::switchScript() {
    const ModeTable* scripts = m_tables.scripts;
    const DrawHistory& history = m_c.history;
    const double lastProfit =
        history.rowCount() > 0 ? readNumber(history.cellText(0, col::Profit)) : 0;
    const bool afterWin = m_c.methods.config(method::ScriptSwitch, 1) == "0";
    const bool doSwitch = afterWin ? lastProfit >= 0 : lastProfit < 0;
    RoundParameters& params = m_c.parameters;
    const int rows = scripts ? scripts->rowCount() : 0;
    if (doSwitch) {
        for (int i = 0; i < rows; ++i) {
            if (scripts->ticked(i) && params.value(param::CurrentScript).empty()) {
                params.setValue(param::CurrentScript, scripts->row(i).name);
                break;
            }
            if (scripts->row(i).name == params.value(param::CurrentScript))
                params.setValue(param::CurrentScript, "");
        }
    }
    if (params.value(param::CurrentScript).empty()) {
        for (int i = 0; i < rows; ++i) {
            if (!scripts->ticked(i)) continue;
            params.setValue(param::CurrentScript, scripts->row(i).name);
            break;
        }
        if (params.value(param::CurrentScript).empty()) {
            m_c.log.log("您选择了脚本切换，却没有选中任何脚本", colour::kGreyGreen);
            return;
        }
    }
    const int current = scripts ? scripts->findRow(params.value(param::CurrentScript)) : -1;
    if (current >= 0) m_c.board.fillStandard(scripts->row(current).prediction.text());
}

std::string AutoBetting::nextIssue() const {
    const long long newest = m_c.history.rowCount() > 0 ? m_c.history.issue(0) : 0;
    return std::to_string(newest + 1);
}

// "三余平压": the prediction page answers later; the stake computation of this round waits
// for it, so that the round is staked and submitted once, with the chosen group. A game the
// page does not predict says so and stops the round: nothing is staked until the next one.
void AutoBetting::startRemainderPrediction() {
    if (!remainderPredictionCodes(m_c.gameId())) {
        messageBox.emit("此游戏暂不支持3余平压");
        m_computationWaits = true;  // no answer comes; the next decision starts afresh
        return;
    }
    if (!m_remainderSource) return;
    const std::string issue = nextIssue();
    m_remainderIssue = issue;
    m_computationWaits = true;
    m_remainderSource->requestPrediction(
        issue, [this, issue](const std::string& group) { onRemainderPrediction(issue, group); });
}

void AutoBetting::onRemainderPrediction(const std::string& issue, const std::string& group) {
    // An answer for another round, or one that came after the round was closed, is dropped.
    if (issue != m_remainderIssue || issue != nextIssue()) return;
    m_remainderIssue.clear();
    if (group == "30" || group == "31" || group == "32")
        m_c.board.fillStandard(groupList(group, m_c.board.variant()));
    if (m_deciding) {
        m_computationWaits = false;  // the decision computes once it is done
        return;
    }
    if (!m_computationWaits) return;
    m_computationWaits = false;
    computeStakes();
}

void AutoBetting::computeOrWait() {
    if (!m_computationWaits) computeStakes();
}

// "数量投注": the file named after the coming issue holds the 28 stakes as typed.
void AutoBetting::stakeQuantityFile() {
    const auto path = m_c.programDir() / (nextIssue() + ".txt");
    const auto bytes = readFileBytes(path);
    if (!bytes) return;
    const auto items = splitText(gbkToUtf8(*bytes), ",");
    if (items.size() != 28) {
        m_c.log.log("期号文本文件设置不正确请检查!", colour::kOlive);
        return;
    }
    for (int i = 0; i < 28; ++i)
        if (items[static_cast<std::size_t>(i)] != "0")
            m_c.board.setBoxText(i, items[static_cast<std::size_t>(i)]);
}

}  // namespace brennix
