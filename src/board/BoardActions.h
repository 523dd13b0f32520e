#pragma once
// The bet-board operations that the mode tables, scripts and betting rules call.
// BetBoard implements them; tests may use a recording fake.

#include <string_view>

namespace brennix {

class BoardActions {
  public:
    virtual ~BoardActions() = default;
    // Every member n of the list gets its standard amount; other boxes keep their contents.
    virtual void fillStandard(std::string_view numberList) = 0;
    // Every member n gets its current amount plus its standard amount.
    virtual void addStandard(std::string_view numberList) = 0;
    // Every member's box is emptied.
    virtual void clearNumbers(std::string_view numberList) = 0;
    // All 28 boxes emptied.
    virtual void clearBoard() = 0;
};

}  // namespace brennix
