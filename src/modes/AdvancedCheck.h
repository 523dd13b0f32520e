#pragma once
// The advanced number check ("高级对号"): one script per previous result. Row i stands for
// result i; after every draw each row's script is run and its selection kept in the row,
// and at the next draw the row of the previous result is scored against the new result.

#include "core/GameRules.h"
#include "core/Signal.h"
#include "core/TextTable.h"
#include "modes/ModeTable.h"

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace brennix {

class DrawHistory;

namespace advcol {
enum AdvancedColumn : int {
    Number = 0,
    Script,
    Numbers,
    Wins,
    Rate,
    WinStreak,
    MaxWinStreak,
    LossStreak,
    MaxLossStreak,
    Rounds,
    AdvancedColumnCount
};
}  // namespace advcol

class AdvancedCheck : public TextTable {
  public:
    static constexpr int kRows = 28;
    // Runs the named script and gives its selection.
    using RunScript = std::function<ResultSet(const std::string&)>;

    // Column 1: the script assigned to result `row` (empty: none).
    const std::string& scriptName(int row) const { return at(row).script; }
    void setScriptName(int row, std::string name);
    // Column 2 as a NumberList, ascending, or the empty text.
    std::string numbers(int row) const;

    void setTicked(int row, bool ticked);
    // A click on a column header: "号码" ticks every row; any other header does nothing.
    void headerClicked(int column);

    // Scores the row of the previous result against the newest, then recomputes all 28
    // selections. Runs once after a history load and after every live or test draw.
    void checkAdvanced(const DrawHistory& history, const RunScript& run);

    // TextTable
    int rowCount() const override { return kRows; }
    int columnCount() const override { return advcol::AdvancedColumnCount; }
    std::string headerText(int column) const override;
    int columnWidth(int column) const override;
    std::string cellText(int row, int column) const override;
    bool hasTicks() const override { return true; }
    bool ticked(int row) const override;

    Signal<> cellsChanged;

  private:
    struct Row : Score {
        std::string script;
        ResultSet numbers;
        bool ticked = false;
    };

    const Row& at(int row) const { return m_rows.at(static_cast<std::size_t>(row)); }

    std::array<Row, kRows> m_rows;
};

// "56.66%": the first five characters of wins / rounds x 100, then "%"; empty before the
// first scored draw.
std::string advancedRateText(int wins, int rounds);

// The script name of a file picked in the script folder: the file name with every ".ini"
// removed. Nothing when the file does not lie directly in that folder (the folder name
// compared the way the file system compares it).
std::optional<std::string> scriptNameOfPickedFile(const std::filesystem::path& scriptFolder,
                                                  const std::filesystem::path& picked);

}  // namespace brennix
