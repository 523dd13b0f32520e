#pragma once
// The result list of the algorithm search: one formula per row with its current and
// longest win and loss streaks as texts (rows added by hand have empty streak cells).

#include "core/TextTable.h"

#include <string>
#include <string_view>
#include <vector>

namespace brennix::analysis {

class DrawList;

struct StreakStats {
    int winStreak = 0;
    int longestWin = 0;
    int lossStreak = 0;
    int longestLoss = 0;
};

struct ResultRow {
    std::string formula, winStreak, longestWin, lossStreak, longestLoss;
};

ResultRow resultRow(std::string formula, const StreakStats& stats);

class SearchResultList : public TextTable {
  public:
    enum Column {
        FormulaColumn = 0,
        WinStreakColumn,
        LongestWinColumn,
        LossStreakColumn,
        LongestLossColumn,
        ColumnCount
    };

    const std::vector<ResultRow>& rows() const { return m_rows; }
    const ResultRow& row(int index) const { return m_rows[index]; }

    void append(ResultRow row) { m_rows.push_back(std::move(row)); }
    // "添加": the formula alone, streak cells empty.
    void appendFormula(std::string_view formula);
    void removeRow(int index);
    void clear() { m_rows.clear(); }
    // "清除已中奖算法": rows whose "连胜" is not "0".
    void removeWon();
    // "清除未中奖算法": rows whose "连败" is not "0".
    void removeLost();
    // Header click: exchange sort on the numeric value of the column, largest first.
    void sortByColumn(int column);
    // Scores every row for the draw that has just become row 1 of the draw list.
    void scoreNewDraw(const DrawList& draws, int category);

    // TextTable
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    int columnCount() const override { return ColumnCount; }
    std::string headerText(int column) const override;
    int columnWidth(int column) const override;
    std::string cellText(int row, int column) const override;

  private:
    std::vector<ResultRow> m_rows;
};

// "计算当前列表中压号比例": the share of the rows per class of their prediction for the
// coming draw, one "label share%" line per class joined by CR LF. An empty list shows 0
// for every class.
std::string ratioReport(const SearchResultList& results, const DrawList& draws, int category);

}  // namespace brennix::analysis
