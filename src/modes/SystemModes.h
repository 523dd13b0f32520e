#pragma once
// The 21 built-in prediction modes: fixed arithmetic rules on the newest draws' sums,
// digits and issue numbers, recomputed after every draw.

#include "core/GameRules.h"

#include <string>
#include <vector>

namespace brennix {

class DrawHistory;
class ModeTable;

namespace sysrow {
enum SystemRow : int {
    Standard = 0,
    StandardPlus,
    XiaoHe,
    Friend7352,
    Routes12,
    Mod3,
    Mod4,
    Mod5,
    Tail6,
    Tail7,
    Tail8,
    BigSmall,
    MiddleEdge,
    OddEven,
    Mod35,
    WarGod,
    Banker,
    TailCross,
    TailAll,
    TailOdds,
    DragonTail,
    SystemRowCount
};
}  // namespace sysrow

// The names of the system modes in table order ("标准算法" ... "神龙摆尾").
const std::vector<std::string>& systemModeNames();

// Recomputes the predictions of rows 0 .. 14 and 16 .. 20 from the history; row 15
// ("战神模式") is written by the removal modes. Rows 16 and 19 keep their prediction while
// the history is too short for them.
void predictSystemModes(ModeTable& table, const DrawHistory& history);

}  // namespace brennix
