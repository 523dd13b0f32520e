#pragma once
// The scripts as the main window manages them: the script list (combo box and bet-board
// template list), saving, reading, deleting and testing a script, bet-board templates, and
// the script table's statistics and predictions. Rules never show dialogs: every refusal
// or hint comes back as a notice for the host to show in a message box titled "提示".

#include "core/Signal.h"

#include <string>
#include <string_view>
#include <vector>

namespace brennix {

class BetBoard;
class BoardActions;
class DrawHistory;
class MessageLog;
class ModeTable;
class ScriptEngine;
class ScriptStore;

inline constexpr const char* kNoticeTitle = "提示";

// The texts to show, in order, each in its own "提示" box.
using Notices = std::vector<std::string>;

class ScriptLibrary {
  public:
    struct Parts {
        ScriptStore& store;
        ScriptEngine& engine;
        ModeTable& scripts;
        const ModeTable& system;
        const ModeTable& removal;
        const DrawHistory& history;
        MessageLog& log;
    };

    explicit ScriptLibrary(Parts parts) : m_(parts) {}

    // The names of the combo box and of the template list.
    const std::vector<std::string>& names() const { return m_names; }
    Signal<> namesChanged;

    // Refills the name list from the folder; with addRows (program start) a script-table
    // row is appended for each script.
    void listScripts(bool addRows);
    // The folder changed outside the program (Lintaro saved a script): the names are read
    // again, a script without a table row gets one at the bottom (unticked), and every
    // prediction is recomputed, so a changed file counts at once.
    void rescanFolder();

    // "保存" of the script group: `name` is the combo box text, `text` the edit box.
    Notices saveNewScript(std::string_view name, std::string_view text);
    // "读入": the whole text of the selected script, or a notice when it cannot be read.
    struct ReadOutcome {
        bool ok = false;
        std::string text;
        Notices notices;
    };
    ReadOutcome readScript(std::string_view name) const;
    // "删除": the file and every table row of that name.
    Notices deleteScript(std::string_view name);
    // "测试": runs the selected script (empty: none selected) and logs its selection.
    struct TestOutcome {
        Notices notices;
        bool showLog = false;  // switch the main tab to "消息日志"
    };
    TestOutcome testScript(std::string_view selectedName);

    // Bet-board templates: the filled boxes saved as a script, and put back later.
    Notices saveBoardTemplate(std::string_view name, const BetBoard& board);
    Notices deleteTemplate(std::string_view name) { return deleteScript(name); }
    void applyTemplate(std::string_view name, BoardActions& board);

    // The script statistics step: optionally scores the newest draw for every row, then
    // runs every row's script and makes its selection the row's prediction.
    void scoreAndPredictScripts(bool score);
    void refreshScriptPredictions() { scoreAndPredictScripts(false); }

    static std::string templateText(const BetBoard& board);

  private:
    // Why a script may not be created under this name, or the empty text.
    std::string clashOf(std::string_view name, bool checkModes) const;
    Notices create(std::string_view name, std::string_view text, bool checkModes);
    void afterChange();

    Parts m_;
    std::vector<std::string> m_names;
};

}  // namespace brennix
