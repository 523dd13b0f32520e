#pragma once
// Steps the 得胜, 豆玩 and 聚享游 adapters share: draws from cut digit texts, the row loop of
// a result page, the balance check and the "press" lists of the savepress form.

#include "sites/SiteAdapter.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brennix {

// A draw from the three digit texts a page shows; the sum reads each as a number (a text
// that is no digit reads as 0).
SiteDraw digitDraw(std::string issue, std::string d1, std::string d2, std::string d3);
// A "10"-game draw: no digits, the result read as a number.
SiteDraw resultDraw(std::string issue, std::string_view result);

// The rows of a result page, newest first: while the page holds `marker`, `cutRow` cuts one
// row from it. A row that no longer consumes the page ends the loop (the marker stays but
// its cuts find nothing); a row without an issue (a page cut short) is left out.
std::vector<SiteDraw> readRows(std::string& page, std::string_view marker,
                               const std::function<SiteDraw(std::string&)>& cutRow);

// The balance check of a poll: a balance that is not "0" and reads as 0 (empty or not a
// number) ends the poll.
bool balanceUsable(std::string_view balance);

// The savepress list of the "28" games: for results 0..27 the stake when it is not zero,
// each followed by "%2C".
std::string pressList(const BetSlip& slip);
// The savepress list of results from..to as typed in the boxes, each followed by "%2C".
std::string typedPressList(const BetSlip& slip, int from, int to);

}  // namespace brennix
