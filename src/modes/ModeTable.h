#pragma once
// The mode tables: the system modes, the removal modes and the scripts share one model.
// Each row holds a mode's name, its prediction for the coming draw and its running score
// (wins, hit rate, streaks, tasks, rounds); the text of a cell is produced where it is read.

#include "core/GameRules.h"
#include "core/Signal.h"
#include "core/TextTable.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brennix {

class BoardActions;
class DrawHistory;
class MessageLog;
class MissRecords;

enum class ModeTableKind { System, Removal, Scripts };

namespace modecol {
enum ModeColumn : int {
    Name = 0,
    Prediction,
    Wins,
    Rate,
    WinStreak,
    MaxWinStreak,
    LossStreak,
    MaxLossStreak,
    WinTask,
    LossTask,
    Rounds,
    Priority,
    ModeColumnCount
};
}  // namespace modecol

// A mode's prediction: the set of results as bits, written out as a NumberList where it is
// read. A text that is not the canonical list of its members (",," from "去个冷号", or a
// script's ",3,,3,") is kept as it was given, since the table shows exactly that text.
class Prediction {
  public:
    Prediction() = default;
    static Prediction of(const ResultSet& set);
    static Prediction fromText(std::string_view text);

    // The empty text: the mode has nothing to say yet. ",," is not empty.
    bool empty() const { return m_form == Form::Empty; }
    const ResultSet& set() const { return m_set; }
    bool contains(int result) const { return result >= 0 && result < 28 && m_set.test(result); }
    std::string text() const;

    bool operator==(const Prediction& other) const = default;

  private:
    enum class Form : unsigned char { Empty, Canonical, Literal };
    ResultSet m_set;
    Form m_form = Form::Empty;
    std::string m_literal;
};

// A counter cell: empty until first written, then a whole number. An empty cell reads as 0.
class Counter {
  public:
    int value() const { return m_value < 0 ? 0 : m_value; }
    bool isEmpty() const { return m_value < 0; }
    void set(int value) { m_value = value; }
    std::string text() const { return m_value < 0 ? std::string() : std::to_string(m_value); }
    bool operator==(const Counter& other) const = default;

  private:
    int m_value = -1;
};

// A row's running score: wins, the current streaks and their highs, and the rounds counted.
struct Score {
    Counter wins, winStreak, maxWinStreak, lossStreak, maxLossStreak, rounds;
    // Counts one round: a win lengthens the win streak and breaks the loss streak, a loss
    // the other way round; each high follows its streak.
    void record(bool won);
};

// wins / rounds x 100, cut to its first `chars` characters, then "%"; empty while no round
// has been counted.
std::string hitRateText(int wins, int rounds, std::size_t chars);

struct ModeRow : Score {
    std::string name;
    Prediction prediction;
    std::optional<long long> winTask, lossTask;  // empty cell: no task

    long long winTaskValue() const { return winTask.value_or(0); }
    long long lossTaskValue() const { return lossTask.value_or(0); }
    // "66.6%": the first four characters of wins / rounds * 100, then "%"; empty before
    // the first scored draw.
    std::string rateText() const;
    std::string cellText(int column) const;
};

// winStreak >= winTask or lossStreak >= lossTask (empty reads as 0).
bool taskReached(const ModeRow& row);
// The bet gate's exact form: winStreak == winTask or lossStreak == lossTask.
bool taskReachedExactly(const ModeRow& row);

class ModeTable : public TextTable {
  public:
    explicit ModeTable(ModeTableKind kind, const std::vector<std::string>& names = {});

    ModeTableKind kind() const { return m_kind; }
    std::string caption() const;    // "系统模式(结果仅供参考)" ...
    std::string logPrefix() const;  // "系统算法 ", "系统去号 ", "自定义脚本 "
    bool winsOnMember() const { return m_kind != ModeTableKind::Removal; }
    bool keepsMissRecords() const { return m_kind != ModeTableKind::Removal; }

    void setMessageLog(MessageLog* log) { m_log = log; }
    void setMissRecords(MissRecords* records) { m_missRecords = records; }
    MissRecords* missRecords() const { return m_missRecords; }

    // Rows. The built-in tables are fixed; the script table is rebuilt from the script files.
    const ModeRow& row(int index) const { return m_rows.at(static_cast<std::size_t>(index)); }
    int findRow(std::string_view name) const;  // -1 when no row has the name
    std::vector<std::string> names() const;
    int addRow(std::string name);  // a fresh row at the bottom, unticked; gives its index
    void removeRowsNamed(std::string_view name);  // every row of that name, with its tick
    void clearRows();
    // Predictions are set in batches; the caller emits cellsChanged after the batch.
    void setPrediction(int index, Prediction prediction);
    void setPredictionText(int index, std::string_view text);

    // Ticks (check boxes) and the selected row (the row last clicked).
    bool ticked(int index) const override {
        return validRow(index) && m_ticks[static_cast<std::size_t>(index)];
    }
    void setTicked(int index, bool ticked);
    std::vector<bool> ticks() const { return m_ticks; }
    // Item i sets row i; rows beyond the list keep their ticks, surplus items are ignored.
    void setTicks(const std::vector<bool>& ticks);
    void selectAll();  // "全选": ticks every row
    int selectedRow() const { return m_selected; }
    void selectRow(int index);

    // Tasks; an absent answer (a cancelled prompt) leaves the cell as it is.
    void setTask(int index, std::optional<long long> winTask, std::optional<long long> lossTask);
    void setTaskAll(std::optional<long long> winTask, std::optional<long long> lossTask);

    // Scores every row against the draw that has just become history row 0.
    void scoreDraw(const DrawHistory& history);

    // Exchange sort on the numeric value of a column, largest first; ticks stay on their
    // row positions, everything else moves with the row.
    void sortByColumn(int column);

    // Context menu and double-click. "将号码写入投注框" and a double-click fill the board
    // with a prediction (the removal table clears its numbers instead);
    // "将号码累加写入投注框" adds standard stakes (nothing on the removal table).
    void writeSelectedToBoard(BoardActions& board) const;
    void addSelectedToBoard(BoardActions& board) const;
    void activateRow(int index, BoardActions& board);

    // TextTable
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    int columnCount() const override { return modecol::ModeColumnCount; }
    std::string headerText(int column) const override;
    int columnWidth(int column) const override;
    std::string cellText(int row, int column) const override;
    bool hasTicks() const override { return true; }

    Signal<> cellsChanged;  // any cell or tick may have changed; the rows stayed
    Signal<> rowsReset;     // rows were added, removed or reordered

    static constexpr const char* kTaskReachedText = " 达到胜负任务条件";

  private:
    void scoreRow(ModeRow& row, int sum, long long issue);
    bool validRow(int index) const { return index >= 0 && index < rowCount(); }
    void writeToBoard(int index, BoardActions& board) const;

    ModeTableKind m_kind;
    std::vector<ModeRow> m_rows;
    std::vector<bool> m_ticks;
    int m_selected = -1;
    MessageLog* m_log = nullptr;
    MissRecords* m_missRecords = nullptr;
};

// The report commands of the context menu; each logs its lines in violet. The host switches
// the main tab to the message log page after concurrentMisses and yieldOf. Their rates are
// written in full in the 15-digit form of the hit rates, not cut.

// "计算所有选中模式并集": the normalised union of the ticked rows' predictions.
std::string unionOfSelected(const ModeTable& table, MessageLog& log);

// "计算所有选中模式同时出错的期号": the draws (all but the 27 oldest) that every ticked row of
// the system table and of the script table missed. `scripts` may be null.
void concurrentMisses(const ModeTable& system, const ModeTable* scripts, const DrawHistory& history,
                      MessageLog& log);

// "计算选中模式的收益率" on the selected row. An empty prediction (coverage 0) reports a
// yield of 0%, since it stakes nothing and so returns nothing.
void yieldOf(const ModeTable& table, MessageLog& log);

// The exchange sort of the tables: for i = 1 .. n-1, for j = 1 .. n-i, rows n-i and n-i-j are
// swapped when the value of row n-i is greater. `values` is permuted alongside.
void exchangeSortDescending(std::vector<double>& values,
                            const std::function<void(int, int)>& swapRows);

}  // namespace brennix
