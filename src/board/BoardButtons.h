#pragma once
// The buttons of the group "投注": every caption and the board action behind it. Actions
// that need more than the board (the hot list, live odds, the all-in scaling, the
// submission, the "随机去号" cells) come from the services the owner provides.

#include "board/BetBoard.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brennix {

class Random;

struct BoardServices {
    std::function<std::string()> hotList;                            // "热号", "冷号"
    std::function<std::array<double, BetBoard::kBoxes>()> liveOdds;  // "配平"; none reads 0
    std::function<std::pair<std::string, std::string>()> randomRemoveCells;  // "随机"
    std::function<void()> allIn;                                             // "梭哈"
    std::function<void()> submit;                                            // "投注"
    Random* random = nullptr;                                                // "随机"
};

class BoardButtons {
  public:
    BoardButtons(BetBoard& board, BoardServices services = {});
    void setServices(BoardServices services) { m_services = std::move(services); }

    // Every caption of the group, quick-select groups first.
    static const std::vector<std::string>& captions();

    // Runs the action of the caption; `customFactor` is the text of the box beside
    // "×自定义倍数". False for a caption the group does not have.
    bool press(std::string_view caption, std::string_view customFactor = {});

  private:
    BetBoard& m_board;
    BoardServices m_services;
};

}  // namespace brennix
