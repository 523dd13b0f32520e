#pragma once
// Every bet this program sent to a site, from the moment before its request leaves until
// a record row settles it. bets-open.csv beside the program keeps each bet as one whole
// line written to the disk before the request leaves, and a new line at every change of
// its state (the last line of a bet counts), so that a crash or a closed window between a
// bet and its draw loses nothing: the next login's record page settles what is open.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace brennix {

inline constexpr const char* kOpenBetsFile = "bets-open.csv";

enum class BetState {
    Sending,  // written, its request is leaving (a crash here leaves it unknown)
    Sent,     // the site answered
    Unknown,  // sent, but whether the site took it only its record page can tell
    NotSent,  // the request never left, or the site refused it in its answer
    Settled,  // a record row of the site settled it
};

struct LedgerBet {
    std::string site;  // the site's host, as sever.ini names it
    std::string game;  // the GameId
    long long issue = 0;
    std::array<long long, 28> stakes{};
    long long total = 0;    // the coins staked: the sum of the stakes
    std::int64_t time = 0;  // seconds since 1970 when it was written
    BetState state = BetState::Sending;

    // Sent or possibly sent, and not settled.
    bool open() const {
        return state == BetState::Sending || state == BetState::Sent || state == BetState::Unknown;
    }
};

class BetLedger {
  public:
    explicit BetLedger(std::filesystem::path file) : m_file(std::move(file)) {}

    const std::filesystem::path& file() const { return m_file; }
    // Reads the bets an earlier run left open; a bet that was leaving when that run ended is
    // unknown. The file is then rewritten with the open bets only. Broken lines are skipped.
    void load();
    // Writes the bet to the disk before its request leaves; false (nothing recorded) when it
    // cannot be written: then the bet must not be sent. A second bet on the same issue of
    // the same game (a game that sends two slips) adds its stakes to the first.
    bool add(LedgerBet bet);
    // A new state for a bet of the ledger (nothing for an unknown bet).
    void setState(const std::string& site, const std::string& game, long long issue,
                  BetState state);

    const LedgerBet* find(const std::string& site, const std::string& game, long long issue) const;
    // The open bets of a game, oldest issue first.
    std::vector<LedgerBet> openBets(const std::string& site, const std::string& game) const;
    bool hasOpenBets() const;

  private:
    using Key = std::tuple<std::string, std::string, long long>;
    bool write(const LedgerBet& bet);
    void forgetClosed();

    std::filesystem::path m_file;
    std::map<Key, LedgerBet> m_bets;
};

// One bet as its line of bets-open.csv (without the line break), and back; a line that is
// not one gives false.
std::string ledgerLine(const LedgerBet& bet);
bool readLedgerLine(std::string_view line, LedgerBet& bet);

}  // namespace brennix
