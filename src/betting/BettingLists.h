#pragma once
// The two ticked lists that steer automatic betting: the bet methods (where the numbers
// come from) and the auxiliary tasks (how numbers and stakes are reshaped, when to pause).
// Rows are fixed; rules address them by index. The "配置" cells start with the name of
// the parameter that belongs there and are never saved.

#include "core/Signal.h"
#include "core/TextTable.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace brennix {

namespace method {
enum Row : int {
    Smart = 0,     // "智能投注"
    System,        // "系统算法"
    Scripts,       // "脚本算法"
    Accumulate,    // "累加算法"
    Advanced,      // "高级对号"
    ScriptSwitch,  // "脚本切换"
    Remainder3,    // "三余平压"
    QuantityFile,  // "数量投注"
    RowCount
};
}  // namespace method

namespace aux {
enum Row : int {
    SystemRemoval = 0,  // "系统去号"
    BalanceOdds,        // "赔率配平"
    Scramble,           // "打乱数量"
    Tasks,              // "胜负任务"
    RepeatAfterMiss,    // "未中追号"
    Invert,             // "自动反选"
    FillRest,           // "自动补号"
    LossPause,          // "连输停投"
    WinPause,           // "连胜停投"
    RandomRemoval,      // "随机去号"
    RowCount
};
}  // namespace aux

// One input box of a configuration step: the GUI asks, the core stores the answer.
struct ConfigPrompt {
    std::string title;
    std::string prompt;
    std::string initialAnswer;
    bool numberOnly = true;
    int cell = 1;  // 1: "配置1", 2: "配置2"
};

// Rows with a name, "配置" cells, a note and a tick.
class TickedList : public TextTable {
  public:
    bool isTicked(int row) const {
        return row >= 0 && row < rowCount() && m_ticks[static_cast<std::size_t>(row)];
    }
    void setTicked(int row, bool ticked);
    // Item i sets row i; surplus items are ignored, rows beyond the list keep their ticks.
    void setTicks(const std::vector<bool>& ticks);
    std::vector<bool> ticks() const { return m_ticks; }

    const std::string& config(int row, int cell) const;  // cell 1 or 2
    void setConfig(int row, int cell, std::string text);

    int rowCount() const override { return static_cast<int>(m_names.size()); }
    // Columns: the name, the "配置" cells (all but the first and last column), the note.
    std::string cellText(int row, int column) const override;
    bool hasTicks() const override { return true; }
    bool ticked(int row) const override { return isTicked(row); }

    Signal<int> rowChanged;

  protected:
    struct RowText {
        const char* name;
        const char* config1;
        const char* config2;
        const char* note;
    };
    template <std::size_t N>
    void setRows(const std::array<RowText, N>& rows);
    const std::string& name(int row) const { return m_names.at(static_cast<std::size_t>(row)); }
    const std::string& note(int row) const { return m_notes.at(static_cast<std::size_t>(row)); }

  private:
    std::vector<std::string> m_names, m_notes;
    std::vector<std::array<std::string, 2>> m_configs;
    std::vector<bool> m_ticks;
};

// "投注方式", "配置1", "说明".
class BetMethodList : public TickedList {
  public:
    BetMethodList();
    int columnCount() const override { return 3; }
    std::string headerText(int column) const override;
    int columnWidth(int column) const override;

    // The right mouse button on a row: only "脚本切换" has something to configure.
    std::vector<ConfigPrompt> configPrompts(int row) const;
};

// "辅助任务", "配置1", "配置2", "说明".
class AuxSettingsList : public TickedList {
  public:
    AuxSettingsList();
    int columnCount() const override { return 4; }
    std::string headerText(int column) const override;
    int columnWidth(int column) const override;

    // The right mouse button on a row: the input boxes in the order they are asked, each
    // showing the cell's current text as initial answer.
    std::vector<ConfigPrompt> configPrompts(int row) const;
};

// The right mouse button on a row, once the host has asked the row's prompts: answer i
// goes to the cell of prompt i; an absent answer (a cancelled box) leaves its cell as it is.
using ConfigAnswers = std::vector<std::optional<std::string>>;
void configureAuxRow(AuxSettingsList& list, int row, const ConfigAnswers& answers);
void configureBetMethodRow(BetMethodList& list, int row, const ConfigAnswers& answers);

}  // namespace brennix
