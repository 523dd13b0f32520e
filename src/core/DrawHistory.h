#pragma once
// The draw history of the selected game, row 0 the newest. Rows are compact (marks are
// bits, the bet columns live in a side table) because the table is never trimmed.

#include "core/GameRules.h"
#include "core/Signal.h"
#include "core/TextTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brennix {

class MessageLog;
class Random;

// Whether digits shown beside a sum add up to it (no digits: only the result is shown).
bool digitsAddUp(std::string_view digits, std::string_view sum);

namespace col {
// clang-format off
enum HistoryColumn : int {
    Issue = 0, Digits, Sum,
    Big, Small, Middle, Edge, Odd, Even,
    Mod3_0, Mod3_1, Mod3_2,
    Mod4_0, Mod4_1, Mod4_2, Mod4_3,
    Mod5_0, Mod5_1, Mod5_2, Mod5_3, Mod5_4,
    Cold, Hot, BigTail, SmallTail,
    Staked, Won, Profit, ProfitRatio,
    HistoryColumnCount
};
// clang-format on
}  // namespace col

// The four bet cells of a row (coins bet, won, net profit, ratio), as texts.
struct BetCells {
    std::string staked, won, profit, ratio;
};

struct SummaryCounts {
    long long big = 0, small = 0, middle = 0, edge = 0, odd = 0, even = 0;
};

class DrawHistory : public TextTable {
  public:
    // The hot window ("hot" of config.ini), read when a draw is marked.
    using HotWindowSource = std::function<int()>;

    DrawHistory();

    void setGameId(std::string gameId) { m_gameId = std::move(gameId); }
    const std::string& gameId() const { return m_gameId; }
    void setHotWindowSource(HotWindowSource source) { m_hotWindow = std::move(source); }
    void setMessageLog(MessageLog* log) { m_log = log; }

    // Bulk load of "issue|digits|sum/" items, oldest first.
    void loadHistory(std::string_view handOver);
    // Adds or completes the newest draw; false when the issue is already known.
    bool appendDraw(std::string_view issue, std::string_view d1, std::string_view d2,
                    std::string_view d3, std::string_view sum);
    // The test game's next draw: three random digits, the next issue number.
    bool makeTestDraw(Random& random);
    // Inserts an empty pending row for `issue` at the top (the settlement does this).
    void insertPendingRow(long long issue);

    // Read access; rows are 0 = newest.
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    long long issue(int row) const { return at(row).issue; }
    std::string issueText(int row) const;
    bool isPending(int row) const { return at(row).sum < 0; }
    // The issue of the newest completed draw (a pending row on top is no draw); 0 without.
    long long newestDrawnIssue() const;
    // The row of a completed draw's issue, searched from the top; -1 when it is not there.
    int rowOfIssue(long long issue) const;
    int sum(int row) const { return at(row).sum; }  // -1 for a pending row
    std::string sumText(int row) const;
    std::string digits(int row) const;
    int digit(int row, int index) const {  // 0..2; -1 when the row has no such digit
        const Row& r = at(row);
        if (index < 0 || index >= r.digitCount) return -1;
        const char c = r.digits[index];
        return c >= '0' && c <= '9' ? c - '0' : -1;
    }
    bool mark(int row, int column) const { return (at(row).marks >> column) & 1u; }
    uint32_t marks(int row) const { return at(row).marks; }
    const BetCells* betCells(int row) const;
    void setBetCells(int row, BetCells cells);
    SummaryCounts summary() const;

    // TextTable
    int columnCount() const override { return col::HistoryColumnCount; }
    std::string headerText(int column) const override;
    int columnWidth(int column) const override;
    std::string cellText(int row, int column) const override;
    bool rightAligned(int column) const override { return column == 1 || column == 2; }

    // Notifications, in the order the load and append steps reach them.
    Signal<> drawLoaded;            // a loaded item is in and marked (row 0)
    Signal<int> loadProgress;       // percent
    Signal<int> loadFinished;       // number of items loaded
    Signal<int> announceSum;        // a new draw's sum, before it is logged
    Signal<> drawAppended;          // a new draw is in, marked and logged
    Signal<int, int> rowsInserted;  // first, last row index inserted at the top
    Signal<int> rowChanged;         // a row changed in place

    std::size_t bytesPerRow() const { return sizeof(Row); }
    // Every byte the table holds: row storage (capacity included), bet cells and the
    // index of the hot window.
    std::size_t memoryBytes() const;

  private:
    struct Row {
        int64_t issue = 0;
        uint32_t marks = 0;
        int16_t sum = -1;  // -1: pending row
        char digits[3] = {0, 0, 0};
        uint8_t digitCount = 0;
    };

    const Row& at(int row) const {
        return m_rows[m_rows.size() - 1 - static_cast<std::size_t>(row)];
    }
    Row& at(int row) { return m_rows[m_rows.size() - 1 - static_cast<std::size_t>(row)]; }
    std::size_t storageIndex(int row) const {
        return m_rows.size() - 1 - static_cast<std::size_t>(row);
    }
    void fillRow(Row& row, long long issue, std::string_view digits, std::string_view sum);
    struct LoadItem;
    long long keepConsistentItems(std::vector<LoadItem>& items);
    void insertItems(const std::vector<LoadItem>& items);
    void markTop(int hotWindow);
    void countMarks(uint32_t marks, int sign);
    int readHotWindow() const;

    std::vector<Row> m_rows;  // oldest first, so the newest row is appended at the end
    std::unordered_map<std::size_t, BetCells> m_bets;  // by storage index
    std::vector<std::size_t> m_lastSeen;  // storage index + 1 of the last row with each sum
    std::string m_gameId = kTestGameId;
    HotWindowSource m_hotWindow;
    MessageLog* m_log = nullptr;
    long long m_big = 0, m_middle = 0, m_odd = 0;
};

}  // namespace brennix
