#pragma once
// Steps the 快乐赚, 天天钻 and 比特吧97游 adapters share: fetching a page as text, draws from
// cut digit texts, the row loop of a result page, the balance check and the amount lists
// of the bet forms.

#include "sites/SiteAdapter.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brennix {

enum class PageCoding { Gbk, Utf8 };

// A page as text; a failed request gives "" and its reason in `error`.
struct FetchedPage {
    std::string text;
    std::string error;
};
FetchedPage fetchPage(Http& http, const std::string& url, PageCoding coding = PageCoding::Gbk);
FetchedPage postForm(Http& http, const std::string& url, const std::string& body,
                     const std::string& extraHeaders = {}, PageCoding coding = PageCoding::Gbk);

// A draw from a row's issue and three digit texts. A row cut short (an issue that is not a
// whole number, an empty digit) gives nothing; a digit that is not a digit reads as 0.
std::optional<SiteDraw> rowDraw(std::string_view issue, std::string_view d1, std::string_view d2,
                                std::string_view d3);

// Characters 1, 3 and 5 (or 1, 3 and the last) of a cut text such as "3+5+7".
std::optional<SiteDraw> drawFromSpread(std::string_view issue, std::string_view digits,
                                       bool lastForThird);

// Cuts rows while the page holds `marker`: `cutRow` cuts one row (nothing for a row that
// is cut short) and returns false when the page says it ends. A row that does not consume
// the page ends the loop, so a marker whose cuts find nothing cannot loop forever.
using RowCutter = std::function<bool(std::string& page, std::optional<SiteDraw>& row)>;
HistoryPage readRows(std::string page, std::string_view marker, const RowCutter& cutRow);

// Poll steps 1 and 2: commas removed; false when the balance is not "0" yet reads as 0
// (empty or not a number), which ends the poll.
bool acceptBalance(PollResult& poll, std::string_view balanceText);

// The amounts list of the PC蛋蛋-style forms: for 0..27 a stake followed by "%2C" (27
// without it), a zero stake "%2C" alone.
std::string amountList(const BetSlip& slip);
// The coin items of the 魔豆皮-style forms: "&checkboxd=checkbox&mdp_coin=" + formatted
// stake, or "&mdp_coin=" for a zero stake.
std::string coinItems(const BetSlip& slip);
// The board total grouped with "%2C" (a fraction is kept after its whole part).
std::string formattedTotal(const BetSlip& slip);

}  // namespace brennix
