#pragma once
// The bet journal: every settled bet as one row of journal.csv in the program folder, for
// the user to read (a spreadsheet, `brennix-cli journal`, the page "盈亏统计"). Rows are only
// ever appended, each whole with one write and flushed to the disk, so a crash leaves no
// half row. The journal is for reading only: the progression never reads it back.
//
// CSV with RFC 4180 quoting: the text fields (time, site, game, issue) always quoted, a
// quote inside doubled, the numbers plain. Every field is one printable line (no line
// break inside quotes), so a line of the file is a row; readers still take the unquoted
// rows of older journals.

#include "core/Signal.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace brennix {

inline constexpr const char* kJournalFileName = "journal.csv";
inline constexpr const char* kJournalHeader =
    "time,site,game,issue,total,multiplier,won,profit,balance,ev";

// One settled bet: where and when, what was staked and paid, the account after it and the
// bet's expected value.
struct SettledBet {
    std::string time;  // local time, "2026-12-14T05:38:15"
    std::string site;  // the site's address; "本地" for the test game
    std::string game;
    std::string issue;
    double total = 0;
    std::string multiplier;
    double won = 0;
    double profit = 0;
    double balance = 0;
    double ev = 0;
};

// The row as it is written, ending in a line feed: text fields quoted and printable,
// numbers as plain decimals, ev with two decimals.
std::string journalRow(const SettledBet& bet);
// The expected value's text: two decimals ("-12.35", "0.00").
std::string evText(double ev);
// The local time in the journal's form.
std::string localTimeNow();

class BetJournal {
  public:
    explicit BetJournal(std::filesystem::path file);

    const std::filesystem::path& file() const { return m_file; }
    // A replay (the backtest) bets no real coins and writes nothing.
    void setEnabled(bool on) { m_enabled = on; }
    // Where the one line about a journal that cannot be written goes.
    void setProblemReporter(std::function<void(const std::string&)> report) {
        m_report = std::move(report);
    }
    // The clock of the rows' time (tests fix it).
    void setClock(std::function<std::string()> clock) { m_clock = std::move(clock); }

    // A bet whose settlement is final. Each bet (site, game, issue) is recorded once, even
    // when a record is settled again after an outage or a restart; a row that cannot be
    // written is reported and the betting goes on. A bet whose issue is no issue (1 to 18
    // digits, above 0) is reported and never recorded.
    void onBetSettled(SettledBet bet);

    // The test game logged in again: its issues start afresh, so its earlier bets of this
    // run no longer stand for the coming ones.
    void testGameRestarted();

    // Every bet recorded, whether or not its row reached the file (the live dashboard).
    Signal<const SettledBet&> betRecorded;

  private:
    bool isRecorded(const std::string& key);
    void readRecentKeys();
    bool append(const std::string& row, std::string& error) const;

    std::filesystem::path m_file;
    bool m_enabled = true;
    bool m_keysRead = false;
    bool m_failing = false;  // reported once until a row is written again
    std::set<std::string> m_keys;
    std::function<void(const std::string&)> m_report;
    std::function<std::string()> m_clock = localTimeNow;
};

}  // namespace brennix
