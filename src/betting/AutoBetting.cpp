/*
 * Starts, pauses and stops automatic betting, forgets the pending bet state when another game is
 * chosen, and builds the multiplier menu. m_startEnabled tracks whether "开始" may be pressed: start
 * clears it, and pause and stop set it again. The round cycle's auto-bet caption holds the bet
 * moment drawn at start, or kAutoBetOff when betting is off.
 */
#include "betting/AutoBetting.h"

#include "core/MessageLog.h"
#include "core/Random.h"
#include "core/RoundCycle.h"
#include "core/RoundParameters.h"
#include "core/Settings.h"
#include "core/Text.h"
#include "modes/ModeTable.h"

namespace brennix {

AutoBetting::AutoBetting(Context context) : m_c(std::move(context)) {}

void AutoBetting::startAutoBetting() {
    m_startEnabled = false;
    m_c.log.log("开始挂机", colour::kBlack);
    m_c.random.reseed();
    // A range "a-b" is read into a and b, and the caption gets random.between(a, b).
    long long a = 0, b = 0;
    // A box without "-" holds a single moment (an empty box reads as 0).
    if (!readRange(m_c.settings.betMoment, a, b)) a = b = readWhole(m_c.settings.betMoment);
    m_c.cycle.setAutoBetCaption(std::to_string(m_c.random.between(a, b)));
    // The first ticked script row becomes the current script; later ticked rows are ignored.
    if (m_c.methods.isTicked(method::Scripts) && m_tables.scripts) {
        const ModeTable& scripts = *m_tables.scripts;
        for (int i = 0; i < scripts.rowCount(); ++i) {
            if (!scripts.ticked(i)) continue;
            m_c.parameters.setValue(param::CurrentScript, scripts.row(i).name);
            break;
        }
    }
}

void AutoBetting::pauseAutoBetting() {
    m_startEnabled = true;
    m_c.cycle.setAutoBetCaption(kAutoBetOff);
}

void AutoBetting::stopAutoBetting() {
    m_startEnabled = true;
    m_c.log.log("自动投注停止", colour::kBlack);
    m_c.cycle.setAutoBetCaption(kAutoBetOff);
}

void AutoBetting::leaveGame() {
    // Stops, and logs the stop, only while betting runs or "开始" is disabled.
    if (!m_startEnabled || m_c.cycle.isAutoBetting()) stopAutoBetting();
    m_testBetAmounts.fill(0);
    m_sentBets.clear();
    m_remainderIssue.clear();
    m_computationWaits = false;
}

std::vector<MenuEntry> AutoBetting::multiplierMenu() const {
    // Each entry lists the text, whether it is checkable, whether it is checked, and its prompt.
    // Only the last two entries are checkable, and their ticks reflect m_useCustom and
    // m_customReverse.
    return {
        {"修改当前倍数", false, false, {"修改当前倍数", "输入当前倍数", "1", true, 1}},
        {"输入自定义倍数",
         false,
         false,
         {"自定义倍数",
          "输入自定义倍数,中间用逗号隔开,如: 3,5,9,20 自定义倍数都用完仍未中将回到初始状态", "0",
          false, 1}},
        {"使用自定义倍数", true, m_useCustom, {}},
        {"使用自定义倍数胜后倒序", true, m_customReverse, {}},
    };
}

void AutoBetting::setCurrentMultiplier(const std::string& text) {
    // The text is stored as typed; it is not checked here.
    m_c.parameters.setValue(param::Multiplier, text);
}

void AutoBetting::setCustomMultipliers(const std::string& text) {
    m_c.parameters.setValue(param::CustomMultipliers, text);
}

}  // namespace brennix
