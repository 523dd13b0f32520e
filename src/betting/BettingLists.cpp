/*
 * Fills the two fixed ticked lists and answers the table view's questions about them. Each
 * constructor hands its row texts to setRows, which builds parallel name, config, note and tick
 * vectors, one entry per row. cellText maps a column to the name, a config cell or the note
 * through columnCount. Configuration runs through configPrompts: applyAnswers pairs each answer
 * with the prompt at the same position and writes it to that prompt's cell with setConfig.
 * setTicked emits rowChanged only when a tick flips, while setConfig emits on every in-range
 * write, even of unchanged text.
 */
#include "betting/BettingLists.h"

namespace brennix {
namespace {

constexpr const char* kAuxTitle = "辅助设置配置";

}  // namespace

void TickedList::setTicked(int row, bool ticked) {
    // An out-of-range row or an unchanged tick returns before rowChanged, so listeners hear only
    // real flips.
    if (row < 0 || row >= rowCount() || m_ticks[static_cast<std::size_t>(row)] == ticked) return;
    m_ticks[static_cast<std::size_t>(row)] = ticked;
    rowChanged.emit(row);
}

void TickedList::setTicks(const std::vector<bool>& ticks) {
    // Goes through setTicked, so each changed row emits once; the loop stops at the shorter of the
    // two vectors.
    for (std::size_t i = 0; i < ticks.size() && i < m_ticks.size(); ++i)
        setTicked(static_cast<int>(i), ticks[i]);
}

const std::string& TickedList::config(int row, int cell) const {
    // Only cell 2 reads the second slot; 1 or any other value reads the first. at() throws
    // std::out_of_range for a bad row.
    return m_configs.at(static_cast<std::size_t>(row)).at(cell == 2 ? 1 : 0);
}

void TickedList::setConfig(int row, int cell, std::string text) {
    // Unlike config, writing accepts only cells 1 and 2.
    if (row < 0 || row >= rowCount() || (cell != 1 && cell != 2)) return;
    m_configs[static_cast<std::size_t>(row)][static_cast<std::size_t>(cell - 1)] = std::move(text);
    rowChanged.emit(row);
}

std::string TickedList::cellText(int row, int column) const {
    if (row < 0 || row >= rowCount()) return {};
    // BetMethodList has 3 columns, giving one config column (1) and the note at 2. AuxSettingsList
    // has 4, giving columns 1 and 2 as cells 1 and 2 and the note at 3.
    const int configCells = columnCount() - 2;
    if (column == 0) return name(row);
    if (column >= 1 && column <= configCells) return config(row, column);
    if (column == configCells + 1) return note(row);
    return {};
}

template <std::size_t N>
void TickedList::setRows(const std::array<RowText, N>& rows) {
    // Names, configs and notes are appended, so the vectors must start empty. The ticks are
    // replaced with N unticked rows.
    for (const RowText& row : rows) {
        m_names.emplace_back(row.name);
        m_configs.push_back({row.config1, row.config2});
        m_notes.emplace_back(row.note);
    }
    m_ticks.assign(N, false);
}

BetMethodList::BetMethodList() {
    setRows(std::array<RowText, method::RowCount>{{
        {"智能投注", "", "", ""},
        {"系统算法", "", "", "需勾选系统算法"},
        {"脚本算法", "", "", "需勾选自定义脚本列表脚本"},
        {"累加算法", "", "", "勾选的算法都将进去叠加投注"},
        {"高级对号", "", "", ""},
        {"脚本切换", "配置", "", "勾选要切换的所有脚本,输了自动换脚本"},
        {"三余平压", "", "", ""},
        {"数量投注", "", "", "需要号码数量文本"},
    }});
}

std::string BetMethodList::headerText(int column) const {
    static const char* const kHeaders[] = {"投注方式", "配置1", "说明"};
    return column >= 0 && column < 3 ? kHeaders[column] : "";
}

int BetMethodList::columnWidth(int column) const { return column == 2 ? 240 : 80; }

std::vector<ConfigPrompt> BetMethodList::configPrompts(int row) const {
    // Its initial answer is a fixed "0" rather than the cell's current text, unlike the auxiliary
    // prompts.
    if (row != method::ScriptSwitch) return {};
    return {{"脚本切换配置", "输入配置项，0代表胜后切换，1代表败后切换", "0", true, 1}};
}

AuxSettingsList::AuxSettingsList() {
    setRows(std::array<RowText, aux::RowCount>{{
        {"系统去号", "", "", ""},
        {"赔率配平", "", "", ""},
        {"打乱数量", "打乱幅度", "", ""},
        {"胜负任务", "任务设置", "", ""},
        {"未中追号", "", "", ""},
        {"自动反选", "", "", ""},
        {"自动补号", "补号比例", "", ""},
        {"连输停投", "连输几次", "停投几次", ""},
        {"连胜停投", "连胜几次", "停投几次", ""},
        {"随机去号", "去号范围", "去号数量", ""},
    }});
}

std::string AuxSettingsList::headerText(int column) const {
    static const char* const kHeaders[] = {"辅助任务", "配置1", "配置2", "说明"};
    return column >= 0 && column < 4 ? kHeaders[column] : "";
}

int AuxSettingsList::columnWidth(int column) const { return column == 3 ? 160 : 70; }

std::vector<ConfigPrompt> AuxSettingsList::configPrompts(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    if (row == aux::Tasks)
        return {
            {kAuxTitle,
             "输入0，代表只有在等于任务设置时才投注\r\n输入1，代表在大于等于任务设置时都投注\r\n"
             "默认为1",
             config(row, 1), true, 1}};
    // A range such as "8-18" is not a plain number, so both of its prompts allow any text.
    if (row == aux::RandomRemoval)
        return {{kAuxTitle, "去号范围输入格式为 8-18，在前后面个数字之间随机去号", config(row, 1),
                 false, 1},
                {kAuxTitle, "设置随机去号数量", config(row, 2), false, 2}};
    // Every other row gets two number-only prompts, even a row whose second config cell is empty.
    return {{kAuxTitle, "请输入配置1项", config(row, 1), true, 1},
            {kAuxTitle, "请输入配置2项", config(row, 2), true, 2}};
}

namespace {

template <typename List>
void applyAnswers(List& list, int row, const ConfigAnswers& answers) {
    // With RandomRemoval and answers {nullopt, "3"}, only cell 2 becomes "3". Answers beyond the
    // prompts are dropped.
    const std::vector<ConfigPrompt> prompts = list.configPrompts(row);
    for (std::size_t i = 0; i < prompts.size() && i < answers.size(); ++i)
        if (answers[i]) list.setConfig(row, prompts[i].cell, *answers[i]);
}

}  // namespace

void configureAuxRow(AuxSettingsList& list, int row, const ConfigAnswers& answers) {
    applyAnswers(list, row, answers);
}

void configureBetMethodRow(BetMethodList& list, int row, const ConfigAnswers& answers) {
    applyAnswers(list, row, answers);
}

}  // namespace brennix
