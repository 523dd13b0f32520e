#pragma once
// The backtest: the test game's automatic loop played over a real draw history instead of
// random draws. The first draws warm up the modes and scripts; every later draw is one
// round (bet at the bet moment, the draw through appendDraw as live, local settlement).
// Same engine, same rules: only the source of the test game's draws changes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brennix {

class DrawHistory;
class Engine;

struct BacktestOptions {
    long long warmup = 100;          // draws that only warm up the tables
    std::string balance = "500000000";  // the test game's starting coins
};

// One round as it ended: the draw, the bet on it and the account after it.
struct BacktestRound {
    long long round = 0;  // 1-based
    std::string issue;
    int sum = 0;
    long long bet = 0;
    long long won = 0;
    long long profit = 0;  // won - bet of this round
    double balance = 0;
    std::string multiplier;  // "当前倍数" after the settlement
};

struct BacktestSummary {
    long long rounds = 0;
    long long bets = 0;
    long long wins = 0;    // settled with a profit
    long long losses = 0;  // settled without one
    double profit = 0;
    double balance = 0;
    double maxDrawdown = 0;  // the largest fall of the balance from an earlier peak
    long long longestLosingStreak = 0;
    double maxMultiplier = 0;
    std::string stoppedBy;  // "profit_target", "loss_limit" or empty
};

// One draw of a backtest history.
struct BacktestDraw {
    long long issue = 0;
    char digits[3] = {'0', '0', '0'};
    int sum = 0;
};

// Why a history cannot be played: the row (counted from 1) that is not a draw, or 0 when
// the history as a whole is too short.
struct HistoryProblem {
    long long row = 0;
    std::string what;
    // "SOURCE line N: WHAT", or "SOURCE: WHAT" for the whole history.
    std::string sentence(std::string_view source) const;
};

// Reads a backtest history strictly: every row "ISSUE|DDD|SUM/" with three digits 0-9 and
// SUM their total, issues strictly increasing, more draws than the warm-up. Rows end with
// "/"; white space between rows is allowed. Reading stops at the first row that is not a
// draw, so memory follows the draws kept, never the bytes of what is not one.
std::optional<HistoryProblem> readBacktestDraws(std::string_view text, long long warmup,
                                                std::vector<BacktestDraw>& draws);

class Backtest {
  public:
    // `handOver` holds "issue|digits|sum/" items, oldest first (a history file). A history
    // that readBacktestDraws refuses plays no round; historyProblem() says why.
    Backtest(Engine& engine, std::string_view handOver, BacktestOptions options);
    const std::optional<HistoryProblem>& historyProblem() const { return m_problem; }

    // Loads the warm-up draws, sets the balance and starts automatic betting.
    void start();
    // Plays one round; false when the history is used up or a stop rule ended the play.
    bool playRound();
    void run() {
        start();
        while (playRound()) {
        }
    }

    long long totalRounds() const;  // draws after the warm-up
    const std::vector<BacktestRound>& rounds() const { return m_rounds; }
    const BacktestSummary& summary() const { return m_summary; }

  private:
    using Draw = BacktestDraw;
    void appendNextDraw();
    void recordRound();

    Engine& m_engine;
    BacktestOptions m_options;
    std::vector<Draw> m_draws;
    std::optional<HistoryProblem> m_problem;
    std::size_t m_next = 0;  // the next draw to hand to the history
    std::vector<BacktestRound> m_rounds;
    BacktestSummary m_summary;
    double m_peak = 0;
    long long m_losingStreak = 0;
    bool m_stopped = false;
};

// The rounds as CSV (round, issue, sum, bet, won, profit, balance, multiplier).
std::string backtestCsv(const std::vector<BacktestRound>& rounds);

// The completed draws of a history as "issue|digits|sum/" items, oldest first.
std::string historyHandOver(const DrawHistory& history);
// A second engine on the program folder of `live` that bets as `live` does: its settings
// as shown, its ticks and cells. Built on the caller's thread, then used by one worker.
std::unique_ptr<Engine> replayEngineLike(Engine& live);
// Gives `to` the ticks and cells of `from`'s tables and lists and its multiplier choices,
// so a second engine bets the way the first one would.
void copyBettingSetup(Engine& from, Engine& to);

}  // namespace brennix
