#pragma once
// Reading the bet journal back: its rows, the rows it had to skip, and the figures over a
// run of rows (`brennix-cli journal`, the page "盈亏统计").

#include "betting/BetJournal.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brennix {

// A journal of many years is far below this.
inline constexpr std::uintmax_t kJournalSizeLimit = 512u * 1024 * 1024;

// A journal line read as a row; nothing for a torn or foreign line.
std::optional<SettledBet> parseJournalRow(std::string_view line);

struct JournalContents {
    std::vector<SettledBet> rows;         // in the order written
    std::vector<long long> skippedLines;  // 1-based line numbers of torn or foreign rows
};

// The journal's text (a leading BOM is dropped). False when its first line is not the
// journal's header: then it is some other file.
bool parseJournal(std::string_view text, JournalContents& contents);
// The journal file; false with a sentence in `error` when it cannot be read.
bool readJournal(const std::filesystem::path& file, JournalContents& contents, std::string& error);

struct JournalFigures {
    long long bets = 0;
    long long wins = 0;    // profit above 0
    long long losses = 0;  // the others
    double profit = 0;
    double maxDrawdown = 0;  // largest fall of the running profit (from 0) below an earlier peak
    long long longestLosingStreak = 0;
    double maxMultiplier = 0;
    double ev = 0;  // the sum of the bets' expected values
};

JournalFigures journalFigures(const std::vector<SettledBet>& rows);
// The figures as `key=value` lines in the order bets, wins, losses, profit, max_drawdown,
// longest_losing_streak, max_multiplier, ev.
std::string figuresText(const JournalFigures& figures);

// The running profit and running expected value after each row.
struct RunningTotals {
    std::vector<double> profit;
    std::vector<double> ev;
};
RunningTotals runningTotals(const std::vector<SettledBet>& rows);

// Rows of the game (all games when empty) settled on or after the day "YYYY-MM-DD" (all
// days when empty).
std::vector<SettledBet> selectRows(const std::vector<SettledBet>& rows, const std::string& game,
                                   const std::string& sinceDay);
// Whether the text is a day "YYYY-MM-DD".
bool isDayText(std::string_view text);

}  // namespace brennix
