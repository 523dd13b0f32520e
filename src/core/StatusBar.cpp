/*
 * Keeps the status-bar texts: the constructor fills the fixed even captions, set stores a changed
 * text made printable and emits its index, and setSumIcon stores sum + 5 and emits field 7.
 */
#include "core/StatusBar.h"

#include "core/Text.h"

namespace brennix {

StatusBar::StatusBar() {
    m_fields[0] = "ID:";
    m_fields[2] = "游戏币:";
    m_fields[4] = "期号:";
    m_fields[6] = "开奖号码:";
    m_fields[8] = "开奖时间:";
}

void StatusBar::set(int index, const std::string& text) {
    std::string& field = m_fields[static_cast<std::size_t>(index)];
    if (sameText(field, text)) return;
    field = text;
    makePrintable(field);  // the account and the balance are the site's words
    changed.emit(index);
}

void StatusBar::setSumIcon(int sum) {
    m_sumIcon = sum < 0 ? -1 : sum + 5;
    changed.emit(7);
}

}  // namespace brennix
