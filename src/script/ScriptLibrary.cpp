/*
 * Keeps the script table in step with the script folder, and runs scripts for tests, board
 * templates and predictions. Names come from the store's listing. Create and delete first write or
 * remove the file and add or remove table rows. afterChange then re-reads the listing without
 * adding rows and reruns every row's prediction. Each run goes through the engine by script name,
 * and its selection becomes log text, a board fill or a row prediction.
 */
#include "script/ScriptLibrary.h"

#include "board/BetBoard.h"
#include "core/DrawHistory.h"
#include "core/MessageLog.h"
#include "modes/ModeTable.h"
#include "script/ScriptEngine.h"
#include "script/ScriptStore.h"

namespace brennix {
namespace {

constexpr const char* kTestHint =
    "请确定已将要测试的脚本保存，并在脚本名处选择了此脚本，消息日志中将显示脚本结果";
constexpr const char* kWriteFailed = "脚本文件写入失败";

// "0,2,": each selected sum followed by a comma.
std::string sumsWithCommas(const ResultSet& selection) {
    std::string text;
    // Only sums 0..27 are tested, and an empty selection gives an empty string.
    for (int k = 0; k < 28; ++k)
        if (selection.test(static_cast<std::size_t>(k))) text += std::to_string(k) + ",";
    return text;
}

}  // namespace

void ScriptLibrary::listScripts(bool addRows) {
    // The name list is replaced whole; with addRows every listed name gets a row, while
    // rescanFolder adds only the names not already in the table.
    m_names = m_.store.listing();
    if (addRows)
        for (const auto& name : m_names) m_.scripts.addRow(name);
    namesChanged.emit();
}

void ScriptLibrary::rescanFolder() {
    m_names = m_.store.listing();
    for (const auto& name : m_names)
        if (m_.scripts.findRow(name) < 0) m_.scripts.addRow(name);
    namesChanged.emit();
    refreshScriptPredictions();
}

std::string ScriptLibrary::clashOf(std::string_view name, bool checkModes) const {
    // The table clash is checked first, so its message wins over mode clashes and name problems;
    // its wording differs with checkModes.
    if (m_.scripts.findRow(name) >= 0)
        return checkModes ? "脚本名重复" : "脚本名以存在,请换名试试.";
    if (checkModes && m_.system.findRow(name) >= 0) return "脚本名与系统模式重复";
    if (checkModes && m_.removal.findRow(name) >= 0) return "脚本名与系统去号模式重复";
    if (auto problem = ScriptStore::nameProblem(name)) return *problem;
    return {};
}

Notices ScriptLibrary::create(std::string_view name, std::string_view text, bool checkModes) {
    // Every check runs before any write, so a refused name leaves both the folder and the table
    // unchanged.
    if (const std::string clash = clashOf(name, checkModes); !clash.empty()) return {clash};
    // A failed write adds no row.
    if (!m_.store.writeText(name, text)) return {kWriteFailed};
    m_.scripts.addRow(std::string(name));
    afterChange();
    return {};
}

void ScriptLibrary::afterChange() {
    listScripts(false);
    refreshScriptPredictions();
}

Notices ScriptLibrary::saveNewScript(std::string_view name, std::string_view text) {
    if (name.empty()) return {"请先设定脚本名"};
    return create(name, text, true);
}

Notices ScriptLibrary::saveBoardTemplate(std::string_view name, const BetBoard& board) {
    if (name.empty()) return {"请先指定脚本名"};
    // Board templates skip the system and removal mode checks.
    return create(name, templateText(board), false);
}

// "[]" and then one "压号(k)" per box that holds any text; only which boxes were filled
// is kept, not the amounts.
std::string ScriptLibrary::templateText(const BetBoard& board) {
    // For example, filled boxes 3 and 10 give "[]\r\n压号(3)\r\n压号(10)\r\n"; the leading "[]" is
    // needed because a run starts not executing.
    std::string text = "[]\r\n";
    for (int k = 0; k < BetBoard::kBoxes; ++k)
        if (!board.isEmpty(k)) text += "压号(" + std::to_string(k) + ")\r\n";
    return text;
}

ScriptLibrary::ReadOutcome ScriptLibrary::readScript(std::string_view name) const {
    ReadOutcome outcome;
    if (name.empty()) return {false, {}, {"请先设定脚本名"}};
    if (auto refused = ScriptStore::refusal(name)) return {false, {}, {*refused}};
    FileProblem problem = FileProblem::None;
    auto text = m_.store.readText(name, &problem);
    // Size is checked before absence, so an oversized file reports its size problem rather than
    // "不存在".
    if (problem == FileProblem::TooLarge) return {false, {}, {"脚本" + fileProblemText(problem)}};
    if (!text) return {false, {}, {"脚本文件不存在或无法读取"}};
    return {true, std::move(*text), {}};
}

Notices ScriptLibrary::deleteScript(std::string_view name) {
    // A name that would leave the script folder deletes nothing at all.
    if (!name.empty()) {
        if (auto refused = ScriptStore::refusal(name)) return {*refused};
    }
    // An empty name removes no file, but rows named empty are still dropped and the listing is
    // refreshed.
    if (!name.empty()) m_.store.remove(name);
    m_.scripts.removeRowsNamed(name);
    afterChange();
    return {};
}

ScriptLibrary::TestOutcome ScriptLibrary::testScript(std::string_view selectedName) {
    TestOutcome outcome;
    outcome.notices.push_back(kTestHint);
    if (selectedName.empty()) {
        outcome.notices.push_back("请选择脚本进行测试");
        return outcome;
    }
    // The hint is always the first notice; showLog is set only once a script has actually run.
    const ScriptOutcome run = m_.engine.run(selectedName);
    outcome.showLog = true;
    m_.log.log("脚本运行完成,运行结果" + sumsWithCommas(run.selection), colour::kBlue);
    return outcome;
}

void ScriptLibrary::applyTemplate(std::string_view name, BoardActions& board) {
    const ScriptOutcome run = m_.engine.run(name);
    // An empty selection leaves the board as it was.
    if (run.selection.any()) board.fillStandard(numberListOf(run.selection));
}

void ScriptLibrary::scoreAndPredictScripts(bool score) {
    // The new draw is scored against the old predictions before they are replaced.
    if (score) m_.scripts.scoreDraw(m_.history);
    for (int i = 0; i < m_.scripts.rowCount(); ++i) {
        // Copied: a run may not change the rows, but the name must outlive any change.
        const std::string name = m_.scripts.row(i).name;
        m_.scripts.setPrediction(i, Prediction::of(m_.engine.run(name).selection));
    }
    m_.scripts.cellsChanged.emit();
}

}  // namespace brennix
