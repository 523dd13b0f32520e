// The stake computation: the auxiliary tasks reshape the board the decision filled, the
// board is scaled to the round's stake base and the multiplier, the pause rules may skip
// the round, and what is left is submitted.

#include "betting/AutoBetting.h"
#include "board/BetBoard.h"
#include "core/GameRules.h"
#include "core/MessageLog.h"
#include "core/Random.h"
#include "core/RoundCycle.h"
#include "core/RoundParameters.h"
#include "core/Settings.h"
#include "core/StatusBar.h"
#include "core/Text.h"
#include "modes/ModeTable.h"

namespace brennix {

void AutoBetting::computeStakes() {
    BetBoard& board = m_c.board;
    const AuxSettingsList& aux = m_c.aux;
    if (aux.isTicked(aux::SystemRemoval)) removeByRemovalModes();
    if (aux.isTicked(aux::RandomRemoval))
        board.randomRemove(aux.config(aux::RandomRemoval, 1), aux.config(aux::RandomRemoval, 2),
                           m_c.random);
    if (aux.isTicked(aux::BalanceOdds))
        board.balanceOdds(m_tables.liveOdds ? m_tables.liveOdds() : std::array<double, 28>{});
    if (aux.isTicked(aux::Scramble)) scrambleStakes();
    if (aux.isTicked(aux::Invert)) board.invertBoard();
    const bool fillRest = aux.isTicked(aux::FillRest);
    if (fillRest) {
        ResultSet empty;
        for (int n = 0; n < BetBoard::kBoxes; ++n)
            empty.set(static_cast<std::size_t>(n), board.isEmpty(n));
        m_fillList = numberListOf(empty);
        board.fillStandard(groupSet("全选", board.variant()));
    }
    // Stakes read from a quantity file are staked as they are.
    if (!m_c.methods.isTicked(method::QuantityFile)) {
        scaleToBase();
        board.multiplyBoard(m_c.parameters.number(param::Multiplier));
    }
    if (fillRest) {
        const double percent = readNumber(aux.config(aux::FillRest, 1));
        const ResultSet filled = membersOf(m_fillList);
        for (int n = 0; n < BetBoard::kBoxes; ++n)
            if (filled.test(static_cast<std::size_t>(n)))
                board.setBoxText(n, wholeText(board.amount(n) * percent / 100));
    }
    countPause(m_lossPause, aux::LossPause, m_c.parameters.value(param::LossStreak));
    countPause(m_winPause, aux::WinPause, m_c.parameters.value(param::WinStreak));
    if (m_lossPause != 0 || m_winPause != 0) return;
    if (board.boardTotal() > 0) {
        submitBet();
    } else if (board.boardTotal() < 0) {
        // Nothing can be sent; without this line the round would look like a bet.
        m_c.log.log(
            "本轮投注总额为" + board.totalText() + "，小于0，未投注：" + negativeTotalReason(),
            colour::kRed);
    }
}

// Why the stakes came out negative: a negative multiplier, or a balance below the reserve.
std::string AutoBetting::negativeTotalReason() const {
    if (m_c.parameters.number(param::Multiplier) < 0) return "当前倍数为负数";
    if (!m_c.settings.reserve().empty() && balance() < readNumber(m_c.settings.reserve()))
        return "余额少于保留数量";
    return "投注数量或比例为负数";
}

// "系统去号": every ticked removal mode that passes the task gate removes its numbers; with
// the gate in force an empty board is first filled with every result.
void AutoBetting::removeByRemovalModes() {
    const ModeTable* removal = m_tables.removal;
    if (!removal) return;
    const bool gated = m_c.aux.isTicked(aux::Tasks);
    for (int i = 0; i < removal->rowCount(); ++i) {
        if (!removal->ticked(i)) continue;
        const ModeRow& row = removal->row(i);
        if (gated) {
            if (!passesTaskGate(row)) continue;
            if (m_c.board.boardTotal() <= 0)
                m_c.board.fillStandard(groupList("全选", m_c.board.variant()));
        }
        m_c.board.clearNumbers(row.prediction.text());
    }
}

// "打乱数量": every staked box becomes its standard stake times "1.<r>", r drawn from
// 0..配置1 for each box.
void AutoBetting::scrambleStakes() {
    const long long amplitude = readWhole(m_c.aux.config(aux::Scramble, 1));
    for (int n = 0; n < BetBoard::kBoxes; ++n) {
        if (m_c.board.isEmpty(n)) continue;
        m_c.random.reseed();
        const double factor = readNumber("1." + std::to_string(m_c.random.between(0, amplitude)));
        m_c.board.setBoxText(n, formatNumber(standardProportion(GameVariant::V28, n) * factor));
    }
}

// The pause rules count rounds: the streak reaching 配置1 starts the counter, which grows
// by one per round until it equals 配置2 and starts over at 0.
void AutoBetting::countPause(long long& counter, int row, const std::string& streak) {
    if (!m_c.aux.isTicked(row)) {
        counter = 0;
        return;
    }
    if (static_cast<double>(counter) == readNumber(m_c.aux.config(row, 2))) counter = 0;
    if (streak == m_c.aux.config(row, 1) || counter > 0) ++counter;
}

double AutoBetting::shownBalance() const { return readNumber(m_c.statusBar.field(3)); }

double AutoBetting::balance() const {
    const double shown = shownBalance();
    const std::optional<double> lowest = m_stakeBalance ? m_stakeBalance() : std::nullopt;
    return lowest ? std::min(*lowest, shown) : shown;
}

void AutoBetting::scaleToBase() {
    BetBoard& board = m_c.board;
    const double total = board.boardTotal();
    if (total == 0) return;
    const Settings& settings = m_c.settings;
    const double coins = balance();
    double factor = 0;
    if (!settings.reserve().empty()) {
        factor = (coins - readNumber(settings.reserve())) / total;
    } else if (m_c.cycle.isAutoBetting() && settings.stakeAmount().empty()) {
        factor = coins / total * m_c.cycle.currentBetRatio() / 100;
    } else if (m_c.cycle.isAutoBetting()) {
        factor = readNumber(settings.stakeAmount()) / total;
    } else {
        const std::string limitText = m_c.readSettingNow("all");
        const double limit = readNumber(limitText);
        const double base = limitText != "0" && coins >= limit ? limit : coins;
        factor = base / total;
    }
    board.scaleBoxes(factor);
}

}  // namespace brennix
