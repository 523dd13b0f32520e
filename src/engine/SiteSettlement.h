#pragma once
// How a site's bets settle. Only bets of the ledger settle, each by the record row of the
// same site, game and issue, and only when the row adds up: it stakes what was sent and
// pays no more than the odds allow. A row that is missing proves nothing: the bet stays
// open, and a bet that no page confirms three draws after it pauses automatic betting.

#include "betting/BetSources.h"
#include "engine/BetLedger.h"

#include <optional>
#include <set>
#include <string>

namespace brennix {

class Engine;
struct RecordResult;

inline constexpr const char* kUnsettledMessage = "上期未结算，本期不投注";
// Draws completed after a bet (its own included) before an unconfirmed bet pauses betting.
inline constexpr long long kUnconfirmedDraws = 3;

class SiteSettlement {
  public:
    explicit SiteSettlement(Engine& engine);

    BetLedger& ledger();
    // Before a bet's request leaves: false when it could not be written (then it must not
    // be sent).
    bool recordSending(const BetSlip& slip);
    void markNotSent(const std::string& issue);
    void markUnknown(const std::string& issue);
    void markSent(const std::string& issue);

    // A record page that lists rows (an unlisted page or a failed one settles nothing).
    void applyRecord(const RecordResult& record, long long loginDrawn);
    // After every draw: bets no page confirmed for three draws pause automatic betting.
    void checkUnconfirmed();
    // Whether an open bet of the selected game on an issue before `issue` still waits for its
    // record (bets already reported unconfirmed no longer hold betting).
    bool waitsBefore(long long issue);
    bool notSent(long long issue);
    // The payouts settled since the last call (for the balance check).
    double takeSettledPayouts();

  private:
    std::string site() const;
    std::string game() const;
    // The issue sets below belong to one site and game: another one starts them afresh.
    void followGame();
    bool addsUp(const LedgerBet& bet, const BetRecord& row);
    double payoutBound(const LedgerBet& bet) const;
    double oddsOf(int result, long long issue) const;
    void settle(const LedgerBet& bet, const BetRecord& row);
    void noteForeignRow(long long issue, long long loginDrawn);
    void logOnce(std::set<long long>& logged, long long issue, const std::string& line, int colour);

    Engine& m_engine;
    BetLedger m_ledger;
    bool m_loaded = false;
    std::set<long long> m_betIssues;     // issues this run bet on (sent or possibly sent)
    std::set<long long> m_settled;       // bets this run settled (their rows stay listed)
    std::set<long long> m_notSent;       // bets whose request never left
    std::set<long long> m_unconfirmed;   // bets reported as unconfirmed
    std::set<long long> m_foreignLogged, m_mismatchLogged, m_payoutLogged;
    double m_settledPayouts = 0;
    std::string m_followed;  // the site and game the sets belong to
};

}  // namespace brennix
