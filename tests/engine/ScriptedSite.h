#pragma once
// A site adapter that answers what a test programmed, and remembers what it was asked.
// Without a programmed answer it plays a FakeGame when one is given: history pages of 20
// draws, a poll that lets 8 seconds pass, the countdown, bets placed and settled at their
// draw, and a record page that shows the last bet pending until its draw. Every call locks,
// so window tests may call it from their workers.

#include "../fakesites/FakeGame.h"
#include "sites/SiteAdapter.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace brennix::test {

class ScriptedSite final : public SiteAdapter {
  public:
    explicit ScriptedSite(FakeGame* game = nullptr) : m_game(game) {}

    // Programmed answers.
    LoginResult loginResult{LoginResult::Outcome::Success, "7788", {}, {}};
    std::map<int, HistoryPage> pages;
    std::deque<PollResult> polls;
    std::deque<CountdownResult> countdowns;
    // Record pages: each answer of `records` is the list with its one row (none when the
    // row is empty) unless it has an error; `rawRecords` go out exactly as given (a page
    // without the list's markers), before `records`.
    std::deque<RecordResult> records;
    std::deque<RecordResult> rawRecords;
    std::deque<SubmitResult> submits;
    std::function<void()> duringCountdown;  // e.g. lets a test clock run
    std::function<void()> duringSubmit;     // e.g. looks at the ledger file while a bet leaves
    bool lostAnswersTaken = true;  // a bet sent without an answer reached the game

    // What was asked.
    std::vector<LoginInput> logins;
    std::vector<SiteContext> contexts;  // of every call, in order
    std::vector<int> pagesAsked;
    int pollCalls = 0, countdownCalls = 0, recordCalls = 0;
    std::vector<BetSlip> slips;

    LoginResult login(Http&, const SiteContext& site, const LoginInput& input) override {
        std::function<void()> hold;
        {
            std::lock_guard lock(m_mutex);
            contexts.push_back(site);
            logins.push_back(input);
            hold = m_duringLogin;
        }
        if (hold) hold();
        std::lock_guard lock(m_mutex);
        return loginResult;
    }

    HistoryPage historyPage(Http&, const SiteContext& site, int page) override {
        std::lock_guard lock(m_mutex);
        contexts.push_back(site);
        pagesAsked.push_back(page);
        if (auto found = pages.find(page); found != pages.end()) return found->second;
        HistoryPage out;
        if (!m_game) return out;
        const auto draws = m_game->draws();
        for (std::size_t i = static_cast<std::size_t>(page - 1) * 20;
             i < draws.size() && i < static_cast<std::size_t>(page) * 20; ++i)
            out.draws.push_back(siteDraw(draws[i], m_game->variant()));
        return out;
    }

    PollResult poll(Http&, const SiteContext& site) override {
        std::function<void()> hold;
        {
            std::lock_guard lock(m_mutex);
            contexts.push_back(site);
            ++pollCalls;
            hold = m_duringPoll;
        }
        if (hold) hold();
        std::lock_guard lock(m_mutex);
        if (!polls.empty()) return take(polls);
        PollResult out;
        if (!m_game) return out;
        m_game->advance(8);
        out.balance = std::to_string(m_game->balance());
        out.balanceRead = true;
        out.newest = siteDraw(m_game->newest(), m_game->variant());
        return out;
    }

    CountdownResult countdown(Http&, const SiteContext& site) override {
        std::lock_guard lock(m_mutex);
        contexts.push_back(site);
        ++countdownCalls;
        if (duringCountdown) duringCountdown();
        if (!countdowns.empty()) return take(countdowns);
        if (!m_game) return {};
        return {std::to_string(m_game->secondsLeft()), {}};
    }

    SubmitResult submit(Http&, const SiteContext& site, const BetSlip& slip) override {
        std::lock_guard lock(m_mutex);
        contexts.push_back(site);
        slips.push_back(slip);
        if (duringSubmit) duringSubmit();
        SubmitResult result{true, {}, {}};
        const bool programmed = !submits.empty();
        if (programmed) result = take(submits);
        // A programmed answer stands for a bet that never reached the game, unless it was
        // sent and only its answer was lost: then the game took it (lostAnswersTaken).
        const bool taken =
            !programmed || (result.requestMade && !result.answered && lostAnswersTaken);
        if (m_game && taken) m_game->placeBet(std::stoll(slip.issue), slip.stakes);
        return result;
    }

    RecordResult betRecord(Http&, const SiteContext& site) override {
        std::lock_guard lock(m_mutex);
        contexts.push_back(site);
        ++recordCalls;
        if (!rawRecords.empty()) return take(rawRecords);
        if (!records.empty()) {
            RecordResult out = take(records);
            if (!out.error.empty() || !out.rows.empty()) return out;
            out.listed = true;
            if (!out.record.issue.empty()) out.rows.push_back(out.record);
            return out;
        }
        RecordResult out;
        if (!m_game) return out;
        out.listed = true;
        for (const FakeBet& bet : m_game->recordRows())
            out.add({std::to_string(bet.issue), std::to_string(bet.total),
                     bet.settled ? std::to_string(bet.won) : "0", "-"});
        return out;
    }

    // Runs inside every poll before it answers, outside the lock (a window test holds its
    // worker there); empty to stop.
    void holdPolls(std::function<void()> hold) {
        std::lock_guard lock(m_mutex);
        m_duringPoll = std::move(hold);
    }

    // Runs inside every login before it answers, outside the lock (a slow site).
    void holdLogins(std::function<void()> hold) {
        std::lock_guard lock(m_mutex);
        m_duringLogin = std::move(hold);
    }
    std::size_t loginsSoFar() const {
        std::lock_guard lock(m_mutex);
        return logins.size();
    }

    // Copies of what was asked, for tests that read while workers may still run.
    std::vector<BetSlip> slipsSoFar() const {
        std::lock_guard lock(m_mutex);
        return slips;
    }
    int pollsSoFar() const {
        std::lock_guard lock(m_mutex);
        return pollCalls;
    }

    // The "10" game's rows have a result and no digits.
    static SiteDraw siteDraw(const FakeDraw& d, int variant) {
        if (variant == 10) return {std::to_string(d.issue), "", "", "", std::to_string(d.result)};
        return {std::to_string(d.issue), std::to_string(d.d1), std::to_string(d.d2),
                std::to_string(d.d3), std::to_string(d.result)};
    }

  private:
    template <typename T>
    static T take(std::deque<T>& queue) {
        T front = std::move(queue.front());
        queue.pop_front();
        return front;
    }

    FakeGame* m_game;
    std::function<void()> m_duringPoll;
    std::function<void()> m_duringLogin;
    mutable std::mutex m_mutex;
};

}  // namespace brennix::test
