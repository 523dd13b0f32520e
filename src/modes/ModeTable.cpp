/*
 * Implements the mode tables that predict, score and report on draw results. A Prediction holds a
 * result set plus the form its text takes; ModeRow adds the Score counters and optional streak
 * tasks. ModeTable keeps rows, parallel ticks and a selected index, and its kind decides headers,
 * log prefixes, which rows are scored and how a prediction is written to the board. Callers set
 * predictions and then call scoreDraw after each completed draw, which updates scores, appends
 * misses to the attached MissRecords and logs reached tasks. Row changes emit rowsReset, and cell
 * changes emit cellsChanged.
 */
#include "modes/ModeTable.h"

#include "board/BoardActions.h"
#include "core/DrawHistory.h"
#include "core/MessageLog.h"
#include "core/Text.h"
#include "modes/MissRecords.h"

#include <unordered_map>

namespace brennix {
namespace {

constexpr ColumnInfo kColumns[modecol::ModeColumnCount] = {
    {"", 100},        {"", 100},        {"胜局", 38},     {"成功率", 50},
    {"连胜", 38},     {"最高", 38},     {"连败", 38},     {"最高", 38},
    {"连胜任务", 60}, {"连败任务", 60}, {"统计局数", 60}, {"优先级", 50}};

// The row whose prediction opens the removal table's scoring.
constexpr const char* kRemovalGateRow = "去个冷号";

// An unset task shows as an empty cell.
std::string optionalText(const std::optional<long long>& value) {
    return value ? std::to_string(*value) : std::string();
}

}  // namespace

// ---- Prediction -------------------------------------------------------------------------

Prediction Prediction::of(const ResultSet& set) {
    // An empty set takes the Empty form, so its text is the empty string.
    Prediction p;
    p.m_set = set;
    p.m_form = set.none() ? Form::Empty : Form::Canonical;
    return p;
}

// Text that round-trips through numberListOf is stored as a set only. Any other spelling is kept
// verbatim in m_literal so that text() gives it back exactly, while m_set still holds the parsed
// members for scoring.
Prediction Prediction::fromText(std::string_view text) {
    Prediction p;
    if (text.empty()) return p;
    p.m_set = membersOf(text);
    if (numberListOf(p.m_set) == text) {
        p.m_form = Form::Canonical;
    } else {
        p.m_form = Form::Literal;
        p.m_literal = std::string(text);
    }
    return p;
}

std::string Prediction::text() const {
    switch (m_form) {
        case Form::Empty:
            return {};
        case Form::Canonical:
            return numberListOf(m_set);
        default:
            return m_literal;
    }
}

// ---- ModeRow ----------------------------------------------------------------------------

// ---- Score ------------------------------------------------------------------------------

void Score::record(bool won) {
    // Each round adds one to rounds and to the current streak and resets the other streak: a win
    // after three losses leaves winStreak 1, lossStreak 0 and maxLossStreak still 3.
    rounds.set(rounds.value() + 1);
    Counter& streak = won ? winStreak : lossStreak;
    Counter& high = won ? maxWinStreak : maxLossStreak;
    if (won) wins.set(wins.value() + 1);
    streak.set(streak.value() + 1);
    if (streak.value() > high.value()) high.set(streak.value());
    (won ? lossStreak : winStreak).set(0);
}

std::string hitRateText(int wins, int rounds, std::size_t chars) {
    // No rounds gives empty text rather than a division by zero; otherwise the percentage is cut
    // to chars characters before the sign.
    if (rounds <= 0) return {};
    return firstChars(formatNumber15(static_cast<double>(wins) / rounds * 100), chars) + "%";
}

// Four characters are used here: 1 win in 3 rounds reads "33.3%".
std::string ModeRow::rateText() const { return hitRateText(wins.value(), rounds.value(), 4); }

std::string ModeRow::cellText(int column) const {
    switch (column) {
        case modecol::Name:
            return name;
        case modecol::Prediction:
            return prediction.text();
        case modecol::Wins:
            return wins.text();
        case modecol::Rate:
            return rateText();
        case modecol::WinStreak:
            return winStreak.text();
        case modecol::MaxWinStreak:
            return maxWinStreak.text();
        case modecol::LossStreak:
            return lossStreak.text();
        case modecol::MaxLossStreak:
            return maxLossStreak.text();
        case modecol::WinTask:
            return optionalText(winTask);
        case modecol::LossTask:
            return optionalText(lossTask);
        case modecol::Rounds:
            return rounds.text();
        default:
            return {};  // "优先级" is always empty
    }
}

// taskReached holds from the moment a streak reaches its task onward; taskReachedExactly holds
// only on the round the streak equals it.
bool taskReached(const ModeRow& row) {
    return row.winStreak.value() >= row.winTaskValue() ||
           row.lossStreak.value() >= row.lossTaskValue();
}

bool taskReachedExactly(const ModeRow& row) {
    return row.winStreak.value() == row.winTaskValue() ||
           row.lossStreak.value() == row.lossTaskValue();
}

// ---- ModeTable --------------------------------------------------------------------------

ModeTable::ModeTable(ModeTableKind kind, const std::vector<std::string>& names) : m_kind(kind) {
    // addRow emits rowsReset once per name.
    for (const auto& name : names) addRow(name);
}

std::string ModeTable::caption() const {
    switch (m_kind) {
        case ModeTableKind::System:
            return "系统模式(结果仅供参考)";
        case ModeTableKind::Removal:
            return "去号模式(结果仅供参考)";
        default:
            return "自定义脚本统计列表";
    }
}

std::string ModeTable::logPrefix() const {
    switch (m_kind) {
        case ModeTableKind::System:
            return "系统算法 ";
        case ModeTableKind::Removal:
            return "系统去号 ";
        default:
            return "自定义脚本 ";
    }
}

std::string ModeTable::headerText(int column) const {
    if (column == modecol::Name) {
        switch (m_kind) {
            case ModeTableKind::System:
                return "计算方法";
            case ModeTableKind::Removal:
                return "去号方法";
            default:
                return "脚本名";
        }
    }
    if (column == modecol::Prediction)
        return m_kind == ModeTableKind::Removal ? "去号结果" : "计算结果";
    // The first two columns have empty entries in kColumns; their headers come from the kind
    // above.
    return columnHeader(kColumns, column);
}

int ModeTable::columnWidth(int column) const { return columnWidthOf(kColumns, column); }

std::string ModeTable::cellText(int row, int column) const {
    return validRow(row) ? m_rows[static_cast<std::size_t>(row)].cellText(column) : std::string();
}

int ModeTable::findRow(std::string_view name) const {
    // The first row with the name is returned, or -1 when none has it.
    for (int i = 0; i < rowCount(); ++i)
        if (m_rows[static_cast<std::size_t>(i)].name == name) return i;
    return -1;
}

std::vector<std::string> ModeTable::names() const {
    std::vector<std::string> out;
    out.reserve(m_rows.size());
    for (const auto& row : m_rows) out.push_back(row.name);
    return out;
}

int ModeTable::addRow(std::string name) {
    m_rows.push_back(ModeRow{});
    m_rows.back().name = std::move(name);
    // m_ticks is kept parallel to m_rows, with one entry per row; new rows start unticked.
    m_ticks.push_back(false);
    rowsReset.emit();
    return rowCount() - 1;
}

void ModeTable::removeRowsNamed(std::string_view name) {
    // Walking backwards lets each erase leave the unvisited indices intact, and every row with the
    // name goes. The selection follows: with row 4 selected and row 2 removed, it becomes 3;
    // removing the selected row clears the selection.
    for (std::size_t i = m_rows.size(); i-- > 0;) {
        if (m_rows[i].name != name) continue;
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(i));
        m_ticks.erase(m_ticks.begin() + static_cast<std::ptrdiff_t>(i));
        if (m_selected == static_cast<int>(i))
            m_selected = -1;
        else if (m_selected > static_cast<int>(i))
            --m_selected;
    }
    rowsReset.emit();
}

void ModeTable::clearRows() {
    m_rows.clear();
    m_ticks.clear();
    m_selected = -1;
    rowsReset.emit();
}

void ModeTable::setPrediction(int index, Prediction prediction) {
    if (!validRow(index)) return;
    m_rows[static_cast<std::size_t>(index)].prediction = std::move(prediction);
}

void ModeTable::setPredictionText(int index, std::string_view text) {
    setPrediction(index, Prediction::fromText(text));
}

void ModeTable::setTicked(int index, bool ticked) {
    if (!validRow(index)) return;
    m_ticks[static_cast<std::size_t>(index)] = ticked;
    cellsChanged.emit();
}

void ModeTable::setTicks(const std::vector<bool>& ticks) {
    // Only the overlap is copied: extra ticks are ignored, and rows beyond the vector keep theirs.
    for (std::size_t i = 0; i < ticks.size() && i < m_ticks.size(); ++i) m_ticks[i] = ticks[i];
    cellsChanged.emit();
}

void ModeTable::selectAll() {
    m_ticks.assign(m_rows.size(), true);
    cellsChanged.emit();
}

void ModeTable::selectRow(int index) { m_selected = validRow(index) ? index : -1; }

void ModeTable::setTask(int index, std::optional<long long> winTask,
                        std::optional<long long> lossTask) {
    if (!validRow(index)) return;
    ModeRow& row = m_rows[static_cast<std::size_t>(index)];
    // An absent task leaves the current value, so one task can be changed alone.
    if (winTask) row.winTask = winTask;
    if (lossTask) row.lossTask = lossTask;
    cellsChanged.emit();
}

void ModeTable::setTaskAll(std::optional<long long> winTask, std::optional<long long> lossTask) {
    for (ModeRow& row : m_rows) {
        if (winTask) row.winTask = winTask;
        if (lossTask) row.lossTask = lossTask;
    }
    cellsChanged.emit();
}

void ModeTable::scoreDraw(const DrawHistory& history) {
    // Nothing is scored before the newest draw has a result.
    if (history.rowCount() == 0 || history.isPending(0)) return;
    if (m_kind == ModeTableKind::Removal) {
        // The removal table counts only once "去个冷号" has a prediction (from the second
        // draw after start on).
        const int gate = findRow(kRemovalGateRow);
        if (gate < 0 || row(gate).prediction.empty()) return;
    }
    const int sum = history.sum(0);
    const long long issue = history.issue(0);
    for (ModeRow& row : m_rows) {
        // Other tables skip rows without a prediction; the removal table scores every row once the
        // gate is open.
        if (m_kind != ModeTableKind::Removal && row.prediction.empty()) continue;
        scoreRow(row, sum, issue);
    }
    cellsChanged.emit();
}

void ModeTable::scoreRow(ModeRow& row, int sum, long long issue) {
    // A win means membership matches winsOnMember(): when that is true the sum must be in the
    // prediction, and when false it must be outside it.
    const bool won = row.prediction.contains(sum) == winsOnMember();
    row.record(won);
    // Only misses go to the records, and only when the table keeps them and has a MissRecords
    // attached.
    if (!won && keepsMissRecords() && m_missRecords) m_missRecords->append(row.name, issue);
    // The task message needs both tasks set.
    if (row.winTask && row.lossTask && taskReached(row) && m_log)
        m_log->log(logPrefix() + row.name + kTaskReachedText, colour::kOrange);
}

void exchangeSortDescending(std::vector<double>& values,
                            const std::function<void(int, int)>& swapRows) {
    const int n = static_cast<int>(values.size());
    // Pass i compares position n - i with every earlier one and swaps when it is larger, so that
    // position ends with the smallest of 0..n-i; [3,1,2] becomes [3,2,1]. Equal values are never
    // swapped, and each swap is mirrored through swapRows.
    for (int i = 1; i <= n - 1; ++i) {
        for (int j = 1; j <= n - i; ++j) {
            const int a = n - i, b = n - i - j;
            if (values[static_cast<std::size_t>(a)] > values[static_cast<std::size_t>(b)]) {
                std::swap(values[static_cast<std::size_t>(a)], values[static_cast<std::size_t>(b)]);
                swapRows(a, b);
            }
        }
    }
}

void ModeTable::sortByColumn(int column) {
    std::vector<double> values;
    values.reserve(m_rows.size());
    // Each cell's text is read as a number so any column can be sorted; the rows follow the values
    // through the swap callback.
    for (int i = 0; i < rowCount(); ++i) values.push_back(readNumber(cellText(i, column)));
    exchangeSortDescending(values, [this](int a, int b) {
        std::swap(m_rows[static_cast<std::size_t>(a)], m_rows[static_cast<std::size_t>(b)]);
    });
    rowsReset.emit();
}

void ModeTable::writeToBoard(int index, BoardActions& board) const {
    if (!validRow(index)) return;
    const std::string list = row(index).prediction.text();
    // A removal table clears its listed numbers from the board; other kinds fill the board with
    // theirs.
    if (m_kind == ModeTableKind::Removal)
        board.clearNumbers(list);
    else
        board.fillStandard(list);
}

void ModeTable::writeSelectedToBoard(BoardActions& board) const { writeToBoard(m_selected, board); }

void ModeTable::addSelectedToBoard(BoardActions& board) const {
    // Adding is refused for removal lists and needs a valid selection.
    if (m_kind == ModeTableKind::Removal || !validRow(m_selected)) return;
    board.addStandard(row(m_selected).prediction.text());
}

void ModeTable::activateRow(int index, BoardActions& board) {
    selectRow(index);
    writeToBoard(index, board);
}

// ---- Reports ----------------------------------------------------------------------------

std::string unionOfSelected(const ModeTable& table, MessageLog& log) {
    // Ticked rows contribute their parsed sets, literal predictions included; the union is logged
    // and returned as a number list.
    ResultSet all;
    for (int i = 0; i < table.rowCount(); ++i)
        if (table.ticked(i)) all |= table.row(i).prediction.set();
    const std::string result = numberListOf(all);
    log.log("当前列表所选择的模式并集为:" + result, colour::kViolet);
    return result;
}

// k counts the ticked rows of both tables, and an issue is listed when its recorded misses equal
// k, meaning every ticked mode missed it when each records an issue once. With nothing ticked, k
// is 0 and every examined issue without misses matches.
void concurrentMisses(const ModeTable& system, const ModeTable* scripts, const DrawHistory& history,
                      MessageLog& log) {
    long long k = 0;
    std::string names;
    // Issue -> occurrences in the records. Whole issue numbers are counted, so that issue 100
    // is not found inside a recorded 1001 as a text search would find it.
    std::unordered_map<long long, long long> misses;
    for (const ModeTable* table : {&system, scripts}) {
        if (!table) continue;
        for (int i = 0; i < table->rowCount(); ++i) {
            if (!table->ticked(i)) continue;
            ++k;
            names += table->row(i).name + ",";
            if (!table->missRecords()) continue;
            for (long long issue : table->missRecords()->issues(table->row(i).name))
                ++misses[issue];
        }
    }
    // The 27 oldest draws are never examined; the others oldest first.
    const int examined = history.rowCount() - 27;
    std::string result;
    long long m = 0;
    // With 127 rows, examined is 100 and rows 99 down to 0 are walked, oldest to newest; with 27
    // or fewer rows the loop does not run and the log reports no shared miss.
    for (int row = examined - 1; row >= 0; --row) {
        const long long issue = history.issue(row);
        auto found = misses.find(issue);
        long long count = 0;
        if (found != misses.end()) {
            count = found->second;
            // Erasing means a second history row with the same issue counts zero misses.
            misses.erase(found);  // a repeated issue finds its misses already taken
        }
        if (count == k) {
            result += std::to_string(issue) + ",";
            ++m;
        }
    }
    log.log("所选模式:" + names, colour::kViolet);
    if (!result.empty()) {
        log.log("同时出错的期号为:" + result + "共" + std::to_string(m) + "期", colour::kViolet);
        // This branch is reached only with a match, so examined is at least 1: 4 matches in 100
        // examined gives 96.
        const double rate = static_cast<double>(examined - m) / examined * 100;
        log.log("共计算" + std::to_string(examined) + "期,胜率为" + formatNumber15(rate) + "%",
                colour::kViolet);
    } else {
        log.log("暂时没有同时出错的期号", colour::kViolet);
    }
}

void yieldOf(const ModeTable& table, MessageLog& log) {
    if (table.kind() == ModeTableKind::Removal) {
        log.log("去号模式无法计算其收益率", colour::kViolet);
        return;
    }
    const int index = table.selectedRow();
    // Nothing is logged without a selected row.
    if (index < 0) return;
    const ModeRow& row = table.row(index);
    const int coverage = coverageOf(row.prediction.set());
    // Zero coverage gives 0 instead of a division by zero; a coverage of 500 gives 200.
    const double yield = coverage > 0 ? 1000.0 / coverage * 100 : 0.0;
    log.log("模式:" + row.name + "的收益率大概在" + formatNumber15(yield) + "%左右",
            colour::kViolet);
}

}  // namespace brennix
