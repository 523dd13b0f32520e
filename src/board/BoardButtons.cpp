/*
 * Maps each caption of the "投注" group to one operation on the bet board. The caption list is built
 * once in a fixed order, and press() dispatches on an exact text match. Action captions are
 * checked first, and any other caption is looked up as a quick-select group of the board's current
 * variant. Actions that need outside data read it from the BoardServices callbacks, and a missing
 * callback leaves the action with an empty or zero input or makes it do nothing.
 */
#include "board/BoardButtons.h"

#include "core/Random.h"
#include "core/Text.h"

namespace brennix {
namespace {

// Order: the 16 quick-select groups, then "0尾".."9尾", "小尾" and "大尾", then the modulus captions,
// and last the action buttons.
std::vector<std::string> makeCaptions() {
    std::vector<std::string> captions = {"大",   "小",   "中",   "边",   "单",   "双",
                                         "大中", "大边", "大单", "大双", "中单", "中双",
                                         "小中", "小边", "小单", "小双"};
    for (int tail = 0; tail <= 9; ++tail) captions.push_back(std::to_string(tail) + "尾");
    captions.insert(captions.end(), {"小尾", "大尾"});
    // Each modulus caption is the modulus digit followed by the remainder digit, for example
    // modulus 5 with remainder 2 gives "52"; moduli 3 to 7 give 3+4+5+6+7 = 25 captions.
    for (int modulus = 3; modulus <= 7; ++modulus)
        for (int rest = 0; rest < modulus; ++rest)
            captions.push_back(std::to_string(modulus) + std::to_string(rest));
    captions.insert(captions.end(),
                    {"全选", "清除", "反选", "反+", "热号", "冷号", "上期投注", "0.5", "0.8", "1.2",
                     "1.5", "2", "10", "100", "×自定义倍数", "配平", "随机", "梭哈", "投注"});
    return captions;
}

// Only these seven exact texts count as factors, so they are multiplied before the group lookup in
// press() could see them.
bool isFixedFactor(std::string_view caption) {
    for (const char* factor : {"0.5", "0.8", "1.2", "1.5", "2", "10", "100"})
        if (caption == factor) return true;
    return false;
}

// An unset callback is skipped, so "梭哈" and "投注" do nothing without their services.
void call(const std::function<void()>& action) {
    if (action) action();
}

}  // namespace

BoardButtons::BoardButtons(BetBoard& board, BoardServices services)
    : m_board(board), m_services(std::move(services)) {}

const std::vector<std::string>& BoardButtons::captions() {
    // A function-local static, so the list is built on the first call and shared by every later
    // call.
    static const std::vector<std::string> captions = makeCaptions();
    return captions;
}

bool BoardButtons::press(std::string_view caption, std::string_view customFactor) {
    if (caption == "清除") {
        m_board.clearBoard();
    } else if (caption == "反选") {
        m_board.invertBoard();
    } else if (caption == "反+") {
        m_board.fillEmpty();
    } else if (caption == "热号" || caption == "冷号") {
        // Without a hot-list service an empty list is handed to fillStandard.
        m_board.fillStandard(m_services.hotList ? m_services.hotList() : std::string());
        // "冷号" is the hot fill followed by an inversion of the whole board.
        if (caption == "冷号") m_board.invertBoard();
    } else if (caption == "上期投注") {
        // The last bet is kept in the ",3,,5,,14," form and is read back here as a number list.
        m_board.fillStandard(m_board.lastBet());
    } else if (isFixedFactor(caption)) {
        // The caption text is itself the factor, so "1.5" multiplies every box by 1.5.
        m_board.multiplyBoard(readNumber(caption));
    } else if (caption == "×自定义倍数") {
        m_board.multiplyBoard(readNumber(customFactor));
    } else if (caption == "配平") {
        // Without a live-odds service every live odd reads 0.
        m_board.balanceOdds(m_services.liveOdds ? m_services.liveOdds()
                                                : std::array<double, BetBoard::kBoxes>{});
    } else if (caption == "随机") {
        // Still true: the caption is known, and without both services nothing is removed.
        if (!m_services.randomRemoveCells || !m_services.random) return true;
        // The service supplies the range text ("lo-hi") and the count text.
        const auto [range, count] = m_services.randomRemoveCells();
        m_board.randomRemove(range, count, *m_services.random);
    } else if (caption == "梭哈") {
        call(m_services.allIn);
    } else if (caption == "投注") {
        call(m_services.submit);
    } else {
        // Any remaining caption is a group of the current variant; an empty list means the caption
        // is not in the group, so press reports false.
        const std::string group = groupList(caption, m_board.variant());
        if (group.empty()) return false;
        m_board.fillStandard(group);
    }
    return true;
}

}  // namespace brennix
