#pragma once
// The game a fake site plays: its draws (newest first), a draw clock, the account balance
// and the bets it received, settled at their draw with the game's odds. Shared by the
// site fakes; every method locks, as the server thread and the test both use it.

#include "core/GameRules.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <vector>

namespace brennix::test {

struct FakeDraw {
    long long issue = 0;
    int d1 = 0, d2 = 0, d3 = 0;
    int result = 0;  // the sum; for the "10" game the drawn result
};

struct FakeBet {
    long long issue = 0;
    std::array<long long, 28> stakes{};  // by result
    long long total = 0;
    long long won = 0;
    bool settled = false;
};

class FakeGame {
  public:
    // `variant` 28, 16 or 10; `draws` made-up draws before the first poll, newest first;
    // `interval` seconds between draws.
    explicit FakeGame(int variant = 28, int draws = 60, int interval = 60,
                      long long balance = 1000000, unsigned seed = 7)
        : m_variant(variant), m_interval(interval), m_balance(balance), m_random(seed) {
        for (int i = 0; i < draws; ++i) m_draws.insert(m_draws.begin(), makeDraw(100000 + i));
        m_secondsLeft = interval;
        makeEarlierBets();
    }

    int variant() const { return m_variant; }
    std::vector<FakeDraw> draws() const {
        std::lock_guard lock(m_mutex);
        return m_draws;
    }
    FakeDraw newest() const {
        std::lock_guard lock(m_mutex);
        return m_draws.front();
    }
    long long nextIssue() const { return newest().issue + 1; }
    long long balance() const {
        std::lock_guard lock(m_mutex);
        return m_balance;
    }
    void setBalance(long long coins) {
        std::lock_guard lock(m_mutex);
        m_balance = coins;
    }
    int secondsLeft() const {
        std::lock_guard lock(m_mutex);
        return m_secondsLeft;
    }

    // The clock: `seconds` pass; each time the countdown runs out the next draw is made
    // and the bets on it settle.
    void advance(int seconds) {
        std::lock_guard lock(m_mutex);
        m_secondsLeft -= seconds;
        while (m_secondsLeft <= 0) {
            m_draws.insert(m_draws.begin(), makeDraw(m_draws.front().issue + 1));
            settle(m_draws.front());
            m_secondsLeft += m_interval;
        }
    }

    // A bet on `issue` (normally nextIssue()); refused (false) when the balance cannot
    // cover it or the issue is closed.
    bool placeBet(long long issue, const std::array<long long, 28>& stakes) {
        std::function<void(const FakeBet&)> hook;
        FakeBet bet{issue, stakes, 0, 0, false};
        {
            std::lock_guard lock(m_mutex);
            for (long long s : stakes) bet.total += s;
            // Only the open issue takes bets, as on a real site.
            if (issue != m_draws.front().issue + 1 || bet.total <= 0 || bet.total > m_balance)
                return false;
            m_balance -= bet.total;
            m_bets.push_back(bet);
            hook = m_onBet;
        }
        if (hook) hook(bet);  // outside the lock: the hook may ask the game
        return true;
    }
    // Runs on the server's thread after every accepted bet (a test starts a fault there).
    void onBet(std::function<void(const FakeBet&)> hook) {
        std::lock_guard lock(m_mutex);
        m_onBet = std::move(hook);
    }
    std::vector<FakeBet> bets() const {
        std::lock_guard lock(m_mutex);
        return m_bets;
    }
    // The rows of the record page, newest first: the bets of this game, then the account's
    // bets from before (of this game, settled, and of another game, still pending), as a
    // real account's list shows them.
    std::vector<FakeBet> recordRows() const {
        std::lock_guard lock(m_mutex);
        std::vector<FakeBet> rows(m_bets.rbegin(), m_bets.rend());
        rows.insert(rows.end(), m_earlierBets.begin(), m_earlierBets.end());
        return rows;
    }
    // The account has never bet: the record page lists no row until the first bet.
    void forgetEarlierBets() {
        std::lock_guard lock(m_mutex);
        m_earlierBets.clear();
    }
    // The newest bet, or an empty one (issue 0) before the first.
    FakeBet lastBet() const {
        std::lock_guard lock(m_mutex);
        return m_bets.empty() ? FakeBet{} : m_bets.back();
    }

    // The payout of a stake on `result` in this game (whole coins, truncated).
    static long long payout(long long stake, int result) {
        return static_cast<long long>(static_cast<double>(stake) * payoutOdds(result));
    }

  private:
    // A pending bet of another game (its own issue numbers) and two settled bets of this
    // game before the first poll, newest first; none of them moves the balance.
    void makeEarlierBets() {
        if (m_draws.size() < 6) return;
        std::array<long long, 28> stakes{};
        stakes[13] = 500;
        m_earlierBets.push_back({kOtherGameIssue, stakes, 500, 0, false});
        for (std::size_t row : {2u, 5u}) {
            const FakeDraw& draw = m_draws[row];
            FakeBet bet{draw.issue, stakes, 500, payout(stakes[draw.result], draw.result), true};
            m_earlierBets.push_back(bet);
        }
    }
    static constexpr long long kOtherGameIssue = 3000001;

    FakeDraw makeDraw(long long issue) {
        FakeDraw d;
        d.issue = issue;
        if (m_variant == 16) {
            std::uniform_int_distribution<int> die(1, 6);
            d.d1 = die(m_random), d.d2 = die(m_random), d.d3 = die(m_random);
            d.result = d.d1 + d.d2 + d.d3;
        } else if (m_variant == 10) {
            d.result = std::uniform_int_distribution<int>(1, 10)(m_random);
        } else {
            std::uniform_int_distribution<int> digit(0, 9);
            d.d1 = digit(m_random), d.d2 = digit(m_random), d.d3 = digit(m_random);
            d.result = d.d1 + d.d2 + d.d3;
        }
        return d;
    }
    void settle(const FakeDraw& draw) {
        for (auto& bet : m_bets) {
            if (bet.settled || bet.issue != draw.issue) continue;
            bet.won = payout(bet.stakes[draw.result], draw.result);
            bet.settled = true;
            m_balance += bet.won;
        }
    }

    mutable std::mutex m_mutex;
    int m_variant;
    int m_interval;
    long long m_balance;
    std::mt19937 m_random;
    std::vector<FakeDraw> m_draws;
    std::vector<FakeBet> m_bets;
    std::vector<FakeBet> m_earlierBets;
    std::function<void(const FakeBet&)> m_onBet;
    int m_secondsLeft = 0;
};

}  // namespace brennix::test
