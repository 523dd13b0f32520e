// The settlement: the latest bet record is written into the history's bet columns once,
// and the profit, the streaks and the multiplier move on; then the stop rules are checked.

#include "betting/AutoBetting.h"
#include "core/DrawHistory.h"
#include "core/GameRules.h"
#include "core/MessageLog.h"
#include "core/RoundCycle.h"
#include "core/RoundParameters.h"
#include "core/Settings.h"
#include "core/StatusBar.h"
#include "core/Text.h"

#include <cmath>

namespace brennix {
namespace {

constexpr const char* kPendingWon = "竞猜中";

}  // namespace

// The test game's round end. A site's bets settle only through their record rows
// (settleSiteBet), never here.
void AutoBetting::settle() {
    if (m_c.gameId() == kTestGameId) settleRecord(testBetRecord());
}

// The test game's record: the open local bet on the newest draw, paid at the payout odds.
BetRecord AutoBetting::testBetRecord() {
    long long staked = 0;
    for (long long amount : m_testBetAmounts) staked += amount;
    if (staked <= 0) return {};
    const DrawHistory& history = m_c.history;
    BetRecord record;
    record.issue = history.rowCount() > 0 ? history.issueText(0) : std::string();
    record.bet = std::to_string(staked);
    long long won = 0;
    const int sum = history.rowCount() > 0 ? history.sum(0) : -1;
    if (sum >= 0 && static_cast<std::size_t>(sum) < m_testBetAmounts.size()) {
        won = static_cast<long long>(
            std::floor(static_cast<double>(m_testBetAmounts[static_cast<std::size_t>(sum)]) *
                       payoutOdds(sum)));
    }
    record.won = std::to_string(won);
    record.status = "-";
    m_testBetAmounts.fill(0);
    return record;
}

namespace {

BetRecord normalised(BetRecord record) {
    record.bet = replaceAll(record.bet, ",", "");
    record.won = replaceAll(record.won, ",", "");
    if (record.status.empty()) record.status = "-";
    return record;
}

}  // namespace

void AutoBetting::showPendingBet(BetRecord record) {
    record = normalised(std::move(record));
    DrawHistory& history = m_c.history;
    if (history.rowCount() == 0 || record.status.find('-') == std::string::npos) return;
    if (history.isPending(0) || history.cellText(0, col::Won) == kPendingWon) return;
    if (record.issue != std::to_string(history.issue(0) + 1)) return;
    history.insertPendingRow(history.issue(0) + 1);
    history.setBetCells(0, {record.bet, kPendingWon, "--", "--"});
}

void AutoBetting::settleSiteBet(BetRecord record, int historyRow) {
    settleDraw(normalised(std::move(record)), historyRow);
}

void AutoBetting::settleRecord(BetRecord record) {
    DrawHistory& history = m_c.history;
    if (history.rowCount() == 0) return;
    record = normalised(std::move(record));
    const std::string next = std::to_string(history.issue(0) + 1);
    if (record.issue == next && history.cellText(0, col::Won) != kPendingWon &&
        record.status.find('-') != std::string::npos) {
        showPendingBet(record);
    } else if (record.issue == history.issueText(0) && !history.isPending(0) &&
               history.cellText(0, col::Won) != record.won) {
        settleDraw(record, 0);
    } else if (readNumber(record.issue) < static_cast<double>(history.issue(0))) {
        m_c.parameters.setValue(param::LossStreak, "0");  // no bet on the newest draw
    }
}

// The one place a bet settles: every settled bet, of the test game or a site, passes here.
void AutoBetting::settleDraw(const BetRecord& record, int historyRow) {
    RoundParameters& params = m_c.parameters;
    const double bet = readNumber(record.bet);
    const double profit = readNumber(record.won) - bet;
    // A record without a stake has no ratio; it reads as 0 % rather than a division by 0.
    const std::string ratio = firstChars(formatNumber(bet != 0 ? profit / bet * 100 : 0), 6) + "%";
    const std::string profitText = formatNumber(profit);
    if (historyRow >= 0)
        m_c.history.setBetCells(historyRow, {record.bet, record.won, profitText, ratio});
    params.add(param::Profit, profit);
    if (m_c.gameId() == kTestGameId)
        m_c.statusBar.setBalance(formatNumber(shownBalance() + readNumber(record.won)));
    reportSettled(record, profit);
    if (profit > 0) {
        m_c.log.log(record.issue + "盈利 " + profitText, colour::kRed);
        winStep();
    } else if (std::fabs(readNumber(ratio)) <= m_c.settings.lossPercent) {
        m_c.log.log(record.issue + "亏损 " + profitText + " 在允许范围内",
                    colour::kViolet);
        params.setValue(param::Multiplier, "1");
        params.setValue(param::RaiseCount, "0");
        params.add(param::WinStreak, 1);
        params.setValue(param::LossStreak, "0");
    } else {
        m_c.log.log(record.issue + "亏损 " + profitText, colour::kBlack);
        lossStep();
    }
    applyStopRules();
}

// The one place where a bet's settlement is final; the journal hears of it from here.
void AutoBetting::reportSettled(const BetRecord& record, double profit) {
    SettledBet bet;
    bet.game = m_c.gameId();
    bet.issue = record.issue;
    bet.total = readNumber(record.bet);
    bet.won = readNumber(record.won);
    bet.profit = profit;
    bet.balance = shownBalance();
    bet.multiplier = m_c.parameters.value(param::Multiplier);
    // A bet this run did not send (placed by hand on the site) has no known expected value.
    if (auto sent = m_sentBets.find(record.issue); sent != m_sentBets.end()) {
        bet.ev = sent->second.ev;
        bet.multiplier = sent->second.multiplier;
        m_sentBets.erase(sent);
    }
    betSettled.emit(bet);
}

// The index-th item (1-based) of "定义倍数".
std::string AutoBetting::customItem(long long index, bool& found) const {
    const auto items = splitText(m_c.parameters.value(param::CustomMultipliers), ",");
    found = index >= 1 && index <= static_cast<long long>(items.size());
    return found ? items[static_cast<std::size_t>(index - 1)] : std::string();
}

void AutoBetting::winStep() {
    RoundParameters& params = m_c.parameters;
    bool found = false;
    if (m_useCustom && m_customReverse) {
        const long long raises = static_cast<long long>(params.number(param::RaiseCount)) - 1;
        const std::string item = raises > 0 ? customItem(raises, found) : std::string();
        // A sequence shortened below the step starts over, as at its beginning.
        if (found) {
            params.setValue(param::RaiseCount, std::to_string(raises));
            params.setValue(param::Multiplier, item);
        } else {
            params.setValue(param::RaiseCount, "0");
            params.setValue(param::Multiplier, "1");
        }
    } else if (m_useCustom) {
        params.setValue(param::RaiseCount, "1");
        params.setValue(param::Multiplier, customItem(1, found));
    } else {
        params.setValue(param::Multiplier, "1");
        params.setValue(param::RaiseCount, "0");
    }
    params.add(param::WinStreak, 1);
    params.setValue(param::LossStreak, "0");
}

void AutoBetting::lossStep() {
    RoundParameters& params = m_c.parameters;
    params.setValue(param::WinStreak, "0");
    params.add(param::LossStreak, 1);
    if (params.number(param::RaiseCount) >= readNumber(m_c.settings.raiseCap)) {
        params.setValue(param::RaiseCount, "0");
        params.setValue(param::Multiplier, "1");
        return;
    }
    params.add(param::RaiseCount, 1);
    if (m_useCustom) {
        bool found = false;
        std::string item =
            customItem(static_cast<long long>(params.number(param::RaiseCount)), found);
        if (!found) {
            params.setValue(param::RaiseCount, "1");
            item = customItem(1, found);
        }
        params.setValue(param::Multiplier, item);
    } else {
        params.setNumber(param::Multiplier, params.number(param::Multiplier) *
                                                readNumber(m_c.settings.doubleAfterLoss));
    }
}

void AutoBetting::applyStopRules() {
    const Settings& settings = m_c.settings;
    if (settings.stopAbove && balance() >= readNumber(settings.stopAboveAmount))
        stopByRule("达到盈利目标,自动投注停止", colour::kGrey);
    if (settings.stopBelow && balance() <= readNumber(settings.stopBelowAmount))
        stopByRule("达到亏损目标,自动投注停止", colour::kRed);
}

void AutoBetting::stopByRule(const std::string& line, int lineColour) {
    m_c.log.log(line, lineColour);
    m_c.cycle.setAutoBetCaption(kAutoBetOff);
    stopped.emit({EngineEventKind::AutoBetStopped,
                  line + " (盈利 " + m_c.parameters.value(param::Profit) + ")"});
}

}  // namespace brennix
