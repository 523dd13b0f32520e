#include "engine/SiteSettlement.h"

#include "analysis/OddsStatistics.h"
#include "betting/ExpectedValue.h"
#include "core/GameRules.h"
#include "core/IssueNumber.h"
#include "core/Text.h"
#include "engine/Engine.h"
#include "sites/SiteAdapter.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace brennix {
namespace {

std::string issueText(long long issue) { return std::to_string(issue); }

// An amount of a record row as a whole number of coins; nothing for a text that is none.
std::optional<double> wholeAmount(const std::string& text) {
    const std::string digits = trimmed(text);
    if (digits.empty() || digits.size() > 18) return std::nullopt;
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return readNumber(digits);
}

}  // namespace

SiteSettlement::SiteSettlement(Engine& engine)
    : m_engine(engine), m_ledger(engine.programDir() / kOpenBetsFile) {}

BetLedger& SiteSettlement::ledger() {
    if (!m_loaded) {
        m_loaded = true;
        m_ledger.load();
    }
    followGame();
    return m_ledger;
}

void SiteSettlement::followGame() {
    const std::string followed = site() + "," + game();
    if (followed == m_followed) return;
    m_followed = followed;
    m_betIssues.clear();
    m_settled.clear();
    m_notSent.clear();
    m_unconfirmed.clear();
    m_foreignLogged.clear();
    m_mismatchLogged.clear();
    m_payoutLogged.clear();
}

std::string SiteSettlement::site() const { return m_engine.siteHost(); }
std::string SiteSettlement::game() const { return m_engine.gameId(); }

bool SiteSettlement::recordSending(const BetSlip& slip) {
    LedgerBet bet;
    bet.site = site();
    bet.game = game();
    bet.issue = issueOrZero(slip.issue);
    // The senders of the "16" and "10" games send only their results' boxes.
    const ResultRange range = resultRange(static_cast<GameVariant>(slip.variant));
    for (int n = range.low; n <= range.high; ++n) {
        bet.stakes[static_cast<std::size_t>(n)] = slip.stakes[static_cast<std::size_t>(n)];
        bet.total += slip.stakes[static_cast<std::size_t>(n)];
    }
    bet.time = static_cast<std::int64_t>(std::time(nullptr));
    bet.state = BetState::Sending;
    if (!ledger().add(bet)) return false;
    m_betIssues.insert(bet.issue);
    return true;
}

void SiteSettlement::markNotSent(const std::string& issue) {
    ledger().setState(site(), game(), issueOrZero(issue), BetState::NotSent);
    m_notSent.insert(issueOrZero(issue));
}

void SiteSettlement::markUnknown(const std::string& issue) {
    ledger().setState(site(), game(), issueOrZero(issue), BetState::Unknown);
}

void SiteSettlement::markSent(const std::string& issue) {
    const LedgerBet* bet = ledger().find(site(), game(), issueOrZero(issue));
    if (bet && bet->state == BetState::Sending)
        ledger().setState(site(), game(), bet->issue, BetState::Sent);
}

bool SiteSettlement::notSent(long long issue) {
    ledger();  // follows the selected game
    return m_notSent.count(issue) > 0;
}

// Oldest first, so the progression moves in issue order. A row settles only an open bet of
// the ledger whose draw is in; a row of the open issue shows the bet as pending.
void SiteSettlement::applyRecord(const RecordResult& record, long long loginDrawn) {
    if (!record.error.empty() || !record.listed) return;
    const long long drawn = m_engine.history().newestDrawnIssue();
    for (auto row = record.rows.rbegin(); row != record.rows.rend(); ++row) {
        const std::optional<long long> issue = readIssue(row->issue);
        if (!issue) continue;
        const LedgerBet* bet = ledger().find(site(), game(), *issue);
        if (!bet || !bet->open()) {
            if (!bet && m_settled.count(*issue) == 0) noteForeignRow(*issue, loginDrawn);
            continue;
        }
        if (*issue <= drawn) {
            if (addsUp(*bet, *row)) settle(*bet, *row);
        } else if (*issue == drawn + 1) {
            m_engine.autoBetting().showPendingBet(*row);
        }
    }
    // No bet on the newest draw: the loss streak starts over.
    if (m_betIssues.count(drawn) == 0)
        m_engine.roundParameters().setValue(param::LossStreak, "0");
}

// The row must stake what was sent and pay no more than the odds allow; otherwise the bet
// stays unknown.
bool SiteSettlement::addsUp(const LedgerBet& bet, const BetRecord& row) {
    const std::optional<double> staked = wholeAmount(replaceAll(row.bet, ",", ""));
    const std::optional<double> won = wholeAmount(replaceAll(row.won, ",", ""));
    if (!staked || *staked != static_cast<double>(bet.total)) {
        logOnce(m_mismatchLogged, bet.issue,
                "第" + issueText(bet.issue) + "期投注记录与投注不符(记录投注" + row.bet + ",发出投注" +
                    std::to_string(bet.total) + ")",
                colour::kRed);
        ledger().setState(site(), game(), bet.issue, BetState::Unknown);
        return false;
    }
    if (!won || *won > payoutBound(bet)) {
        logOnce(m_payoutLogged, bet.issue,
                "第" + issueText(bet.issue) + "期投注记录异常(中奖金额超出赔率)", colour::kRed);
        ledger().setState(site(), game(), bet.issue, BetState::Unknown);
        return false;
    }
    return true;
}

// The most a bet can win: the stake on the drawn result times its odds; while the draw is
// not in the history, the most any result pays.
double SiteSettlement::payoutBound(const LedgerBet& bet) const {
    const DrawHistory& history = m_engine.history();
    const int row = history.rowOfIssue(bet.issue);
    double bound = 0;
    for (int n = 0; n < 28; ++n) {
        if (row >= 0 && history.sum(row) != n) continue;
        const double pays =
            static_cast<double>(bet.stakes[static_cast<std::size_t>(n)]) * oddsOf(n, bet.issue);
        bound = std::max(bound, std::ceil(pays));
    }
    return bound;
}

// The game's payout odds; PC蛋蛋 pays at the live odds of the issue, never taken above twice
// the table's (twice the table's while its live odds are not known). The "16" and "10" games
// have no table of their own: the higher of their fair odds and the "28" table bounds them.
double SiteSettlement::oddsOf(int result, long long issue) const {
    const GameVariant variant = variantOf(game());
    const double table = payoutOdds(result);
    if (variant != GameVariant::V28) return std::max(standardPayoutOdds(variant, result), table);
    if (game() != kOddsGameId) return table;
    const auto live = m_engine.issueOdds(issueText(issue));
    const double shown = live ? (*live)[static_cast<std::size_t>(result)] : 0;
    return shown > 0 ? std::min(shown, 2 * table) : 2 * table;
}

void SiteSettlement::settle(const LedgerBet& bet, const BetRecord& row) {
    const long long issue = bet.issue;
    ledger().setState(site(), game(), issue, BetState::Settled);
    m_settled.insert(issue);
    m_unconfirmed.erase(issue);
    m_settledPayouts += readNumber(replaceAll(row.won, ",", ""));
    BetRecord settled = row;
    settled.issue = issueText(issue);
    m_engine.autoBetting().settleSiteBet(settled, m_engine.history().rowOfIssue(issue));
}

// A row of a bet this program did not send settles nothing; one that appeared after the
// login is named once.
void SiteSettlement::noteForeignRow(long long issue, long long loginDrawn) {
    if (issue <= loginDrawn) return;
    logOnce(m_foreignLogged, issue, "第" + issueText(issue) + "期投注记录不是本程序的投注,不结算",
            colour::kGrey);
}

void SiteSettlement::checkUnconfirmed() {
    const long long drawn = m_engine.history().newestDrawnIssue();
    for (const LedgerBet& bet : ledger().openBets(site(), game())) {
        if (drawn - bet.issue + 1 < kUnconfirmedDraws || m_unconfirmed.count(bet.issue) > 0)
            continue;
        m_unconfirmed.insert(bet.issue);
        const std::string line = "第" + issueText(bet.issue) +
                                 "期投注结果无法确认，自动投注已暂停，请到网站核对投注记录";
        m_engine.log().log(line, colour::kRed);
        m_engine.events.emit({EngineEventKind::BetUnconfirmed, line});
        if (m_engine.roundCycle().isAutoBetting()) m_engine.autoBetting().pauseAutoBetting();
    }
}

bool SiteSettlement::waitsBefore(long long issue) {
    for (const LedgerBet& bet : ledger().openBets(site(), game()))
        if (bet.issue < issue && m_unconfirmed.count(bet.issue) == 0) return true;
    return false;
}

double SiteSettlement::takeSettledPayouts() { return std::exchange(m_settledPayouts, 0.0); }

void SiteSettlement::logOnce(std::set<long long>& logged, long long issue, const std::string& line,
                             int lineColour) {
    if (!logged.insert(issue).second) return;
    m_engine.log().log(line, lineColour);
}

}  // namespace brennix
