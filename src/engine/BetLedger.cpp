/*
 * Turns ledger bets into comma lines "state,site,game,issue,total,time,stakes", with 28 stakes
 * separated by spaces, and reads them back strictly. Bets are kept in a map keyed by site, game
 * and issue. load() replays the file so the last line of each key wins, turns bets still "sending"
 * into unknown, drops closed ones and rewrites the file. add() and setState() append a durable
 * line before or as the map changes, and once no bet is open the map and the file are emptied.
 */
#include "engine/BetLedger.h"

#include "core/FileIo.h"
#include "core/IssueNumber.h"

#include <charconv>

namespace brennix {
namespace {

// The order must match the BetState enumerators, because a state is turned into its index and back
// by a cast.
constexpr std::array<const char*, 5> kStateNames = {"sending", "sent", "unknown", "notsent",
                                                    "settled"};
// Site hosts and game ids are short; a longer field is no line of ours.
constexpr std::size_t kMaxNameLength = 255;

const char* stateName(BetState state) { return kStateNames[static_cast<std::size_t>(state)]; }

bool readState(std::string_view text, BetState& state) {
    for (std::size_t i = 0; i < kStateNames.size(); ++i)
        if (text == kStateNames[i]) {
            state = static_cast<BetState>(i);
            return true;
        }
    return false;
}

// A name field holds no separator, no space and nothing unprintable.
bool isName(std::string_view text) {
    // Testing the byte as unsigned refuses controls, space, comma and DEL while letting bytes of
    // 0x80 and above through.
    if (text.empty() || text.size() > kMaxNameLength) return false;
    for (unsigned char c : text)
        if (c <= 0x20 || c == ',' || c == 0x7F) return false;
    return true;
}

bool readCount(std::string_view text, long long& value) {
    // At most 18 digits keeps the value below 10^18, inside long long; from_chars accepts a minus
    // sign, which the `value >= 0` check then refuses.
    if (text.empty() || text.size() > 18) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= 0;
}

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one, so an empty stakes
// field never yields 28 stakes.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

}  // namespace

std::string ledgerLine(const LedgerBet& bet) {
    std::string line = std::string(stateName(bet.state)) + "," + bet.site + "," + bet.game + "," +
                       std::to_string(bet.issue) + "," + std::to_string(bet.total) + "," +
                       std::to_string(bet.time) + ",";
    // The stakes are joined by single spaces, with no trailing separator.
    for (std::size_t n = 0; n < bet.stakes.size(); ++n)
        line += (n == 0 ? "" : " ") + std::to_string(bet.stakes[n]);
    return line;
}

bool readLedgerLine(std::string_view line, LedgerBet& bet) {
    // A CR left by a CRLF line ending is dropped before splitting.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto fields = split(line, ',');
    // Names cannot contain commas, so exactly seven fields mark a well-formed line.
    if (fields.size() != 7) return false;
    const auto stakes = split(fields[6], ' ');
    const std::optional<long long> issue = readIssue(fields[3]);
    long long time = 0;
    if (!readState(fields[0], bet.state) || !isName(fields[1]) || !isName(fields[2]) || !issue ||
        !readCount(fields[4], bet.total) || !readCount(fields[5], time) || stakes.size() != 28)
        return false;
    long long sum = 0;
    for (std::size_t n = 0; n < 28; ++n) {
        if (!readCount(stakes[n], bet.stakes[n])) return false;
        sum += bet.stakes[n];
    }
    // The stated total must equal the sum of the 28 stakes. The site, game, issue and time are
    // stored only after this, though the state, total and stakes may already have been written on
    // failure.
    if (sum != bet.total) return false;
    bet.site = std::string(fields[1]);
    bet.game = std::string(fields[2]);
    bet.issue = *issue;
    bet.time = time;
    return true;
}

void BetLedger::load() {
    const std::optional<std::string> bytes = readFileBytes(m_file);
    if (!bytes) return;
    // A later line for the same key overwrites an earlier one, so the last state written wins.
    for (std::string_view line : split(*bytes, '\n')) {
        LedgerBet bet;
        if (!readLedgerLine(line, bet)) continue;
        if (bet.state == BetState::Sending) bet.state = BetState::Unknown;
        m_bets[{bet.site, bet.game, bet.issue}] = bet;
    }
    // The file is rewritten with one line per open bet, in key order.
    std::erase_if(m_bets, [](const auto& entry) { return !entry.second.open(); });
    std::string kept;
    for (const auto& [key, bet] : m_bets) kept += ledgerLine(bet) + "\n";
    writeFileAtomically(m_file, kept);
}

bool BetLedger::add(LedgerBet bet) {
    // The names are checked so that the line written can be read back by readLedgerLine.
    if (!isName(bet.site) || !isName(bet.game) || bet.issue <= 0) return false;
    const Key key{bet.site, bet.game, bet.issue};
    // Stakes are merged only into an open bet; a closed bet on the same key is replaced outright.
    if (auto known = m_bets.find(key); known != m_bets.end() && known->second.open()) {
        for (std::size_t n = 0; n < bet.stakes.size(); ++n)
            bet.stakes[n] += known->second.stakes[n];
        bet.total += known->second.total;
    }
    // On a failed write the map is left unchanged and false tells the caller not to send.
    if (!write(bet)) return false;
    m_bets[key] = bet;
    return true;
}

void BetLedger::setState(const std::string& site, const std::string& game, long long issue,
                         BetState state) {
    auto known = m_bets.find({site, game, issue});
    // Nothing is written for an unknown key or for an unchanged state.
    if (known == m_bets.end() || known->second.state == state) return;
    known->second.state = state;
    write(known->second);
    if (!known->second.open()) forgetClosed();
}

const LedgerBet* BetLedger::find(const std::string& site, const std::string& game,
                                 long long issue) const {
    auto known = m_bets.find({site, game, issue});
    return known == m_bets.end() ? nullptr : &known->second;
}

std::vector<LedgerBet> BetLedger::openBets(const std::string& site, const std::string& game) const {
    std::vector<LedgerBet> open;
    for (const auto& [key, bet] : m_bets)
        if (bet.open() && bet.site == site && bet.game == game) open.push_back(bet);
    return open;
}

bool BetLedger::hasOpenBets() const {
    for (const auto& [key, bet] : m_bets)
        if (bet.open()) return true;
    return false;
}

// Every change appends a line, so the file grows until load() or forgetClosed() rewrites it.
bool BetLedger::write(const LedgerBet& bet) { return appendDurably(m_file, ledgerLine(bet) + "\n"); }

// Settled and unsent bets are kept while other bets are open (a record row of a settled
// issue must not settle it twice); once none is open the file starts empty again.
void BetLedger::forgetClosed() {
    if (hasOpenBets()) return;
    m_bets.clear();
    writeFileAtomically(m_file, {});
}

}  // namespace brennix
