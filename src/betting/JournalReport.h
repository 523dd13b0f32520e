#pragma once
// Reading the bet journal back: its rows, the rows it had to skip, and the figures over a
// run of rows (`brennix-cli journal`, the page "盈亏统计"). The journal is read in one pass
// and row by row, so a reader's memory does not grow with the journal.

#include "betting/BetJournal.h"
#include "core/FileIo.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brennix {

// A journal line read as a row; nothing for a torn or foreign line (a row whose issue is
// no issue among them). Its site and game are printable.
std::optional<SettledBet> parseJournalRow(std::string_view line);

// A real row is about a hundred bytes; a longer line is no row and is skipped unread.
inline constexpr std::size_t kMaxJournalLine = 4096;

// Takes the journal's bytes piece by piece and hands on each row as soon as its line is
// whole, and the number of each line it had to skip (torn or foreign); it holds one line
// at a time.
class JournalParser {
  public:
    using RowSink = std::function<void(const SettledBet&)>;
    using SkipSink = std::function<void(long long lineNumber)>;  // 1-based

    JournalParser(RowSink rows, SkipSink skipped);
    // False once the first line has shown that this is no journal (its header is not the
    // journal's; a leading BOM is dropped): then nothing more is read.
    bool feed(std::string_view bytes);
    // The end of the journal: a last line without its line break is torn. False when the
    // text was no journal.
    bool finish();

  private:
    void takeLine(bool torn);

    RowSink m_rows;
    SkipSink m_skipped;
    std::string m_line;
    bool m_overlong = false;
    long long m_lineNumber = 0;
    bool m_foreign = false;
};

struct JournalContents {
    std::vector<SettledBet> rows;         // in the order written
    std::vector<long long> skippedLines;  // 1-based line numbers of torn or foreign rows
};

// The journal's whole text at once (tests, small texts). False when it is no journal.
bool parseJournal(std::string_view text, JournalContents& contents);
enum class JournalRead { Read, Unreadable, Foreign };
// Streams the journal file through the two sinks; `problem` says why an unreadable one
// could not be read. A foreign file is one whose first line is not the journal's header.
JournalRead readJournal(const std::filesystem::path& file, const JournalParser::RowSink& rows,
                        const JournalParser::SkipSink& skipped, FileProblem* problem = nullptr);
// The sentence for a journal that was not read ("投注日志 PATH 无法读取: ...").
std::string journalReadError(const std::filesystem::path& file, JournalRead result,
                             FileProblem problem);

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

// The figures of rows given one at a time, oldest first.
class FiguresTally {
  public:
    void add(const SettledBet& row);
    const JournalFigures& figures() const { return m_figures; }

  private:
    JournalFigures m_figures;
    double m_peak = 0;
    long long m_streak = 0;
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

// Whether a row is of the game (any game when empty) and settled on or after the day
// "YYYY-MM-DD" (any day when empty).
bool rowSelected(const SettledBet& row, const std::string& game, const std::string& sinceDay);
// The rows rowSelected keeps.
std::vector<SettledBet> selectRows(const std::vector<SettledBet>& rows, const std::string& game,
                                   const std::string& sinceDay);
// Whether the text is a day "YYYY-MM-DD".
bool isDayText(std::string_view text);

}  // namespace brennix
