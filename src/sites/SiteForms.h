#pragma once
// The steps several site adapters share: fetching a page as text, the stake lists and
// checkbox items of the bet forms, the row walk and digit cuts of the result pages and the
// row walk of the record pages.

#include "sites/Http.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteText.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace brennix {

// ---- Requests ----

// Why an answer is no page of the site: the failed request's reason, or its error status
// (a 502 page is an error, not a page without content); "" for a page.
std::string answerFailure(const HttpResponse& response);

// The page of one request as UTF-8 text: `gbkPage` reads GBK bytes (pageText), the utf8
// form a page the site serves as UTF-8. A failed request gives "" and its reason in `error`
// (left alone when the request was made).
std::string gbkPage(Http& http, const std::string& url, std::string& error,
                    HttpMethod method = HttpMethod::Get, const std::string& body = {},
                    const std::string& headers = {});
std::string utf8Page(Http& http, const std::string& url, std::string& error,
                     HttpMethod method = HttpMethod::Get, const std::string& body = {},
                     const std::string& headers = {});

// ---- Bet forms ----

// Posts a bet form and tells in `result` whether it went out (requestMade) and whether the
// site's page came back (answered); gives the answer as text.
std::string sendBet(Http& http, const std::string& url, const std::string& body,
                    SubmitResult& result, bool utf8Answer = false);
// A bet whose form page failed or lacks its value is not posted: the reason to log.
SubmitResult formPageMissing(const std::string& error, const std::string& what);

// A stake as the forms write it: its decimal value.
std::string stakeText(long long stake);

// The amounts list of PC蛋蛋 and the forms built like it: for n = 0..27 a non-zero stake
// followed by "%2C" (the stake of 27 without it), a zero stake "%2C" alone. A bet on 27
// only gives 27 separators and the amount; a bet without 27 ends with a separator.
std::string separatedAmounts(const std::array<long long, 28>& stakes);

// A press list: each item followed by "%2C" (an empty item gives "%2C" alone).
std::string pressList(const std::vector<std::string>& items);
// The press list of the stakes 0..27 (a zero stake is an empty item).
std::string pressList(const std::array<long long, 28>& stakes);

// A checkbox item: "&" + check + "&" + field + amount for a staked number, "&" + field
// alone for an empty one. `check` and `field` are written as given ("tbChk%5B3%5D=on",
// "tbNum%5B3%5D=").
std::string checkboxItem(std::string_view check, std::string_view field, std::string_view amount);
// The bracketed item of number n: "&tbChk%5Bn%5D=on&tbNum%5Bn%5D=" + amount, or
// "&tbNum%5Bn%5D=" when the amount is empty.
std::string bracketItem(int n, std::string_view amount);
// "&checkboxd=checkbox" once for every non-zero stake.
std::string checkboxMarks(const std::array<long long, 28>& stakes);

// A total as the forms write it: the whole part grouped by thousands with "%2C"
// ("12345" -> "12%2C345"), a fraction kept as it is.
std::string formattedTotal(std::string_view total);

// ---- Result pages ----

// A draw from its issue and three digit texts; the sum is the digits read as numbers
// (anything that is not a number reads as 0).
SiteDraw makeDraw(std::string issue, std::string d1, std::string d2, std::string d3);
// A draw whose digits are the characters at three GBK positions of `text`.
SiteDraw drawAt(std::string issue, std::string_view text, int a, int b, int c);

// Three cuts from `start` to `end` on the page: the three digits of a row.
std::array<std::string_view, 3> cutThree(PageCursor& page, std::string_view start,
                                         std::string_view end);

// More rows than this on one page are no result page (the sites list 20 to 30 rows a page):
// the walk stops there.
inline constexpr std::size_t kMaxRowsPerPage = 100;

// Reads rows while the page still holds `marker`: `row` cuts one draw from the page. A row
// that does not move the cursor on ends the walk (and is dropped), so a page whose marker
// stays while its cuts find nothing cannot loop forever; at most kMaxRowsPerPage rows.
std::vector<SiteDraw> readRows(PageCursor& page, std::string_view marker,
                               const std::function<SiteDraw(PageCursor&)>& row);

// A draw checked as one row of a result page: a row cut short (an issue that is not a
// whole number, an empty digit text) gives an empty draw, which `dropEmptyRows` leaves
// out; a digit text that is no single digit reads as 0, so that nothing a page holds can
// split the history hand-over.
SiteDraw checkedDraw(std::string_view issue, std::string_view d1, std::string_view d2,
                     std::string_view d3);
// checkedDraw of the characters at three GBK positions of `text`.
SiteDraw checkedDrawAt(std::string_view issue, std::string_view text, int a, int b, int c);
void dropEmptyRows(std::vector<SiteDraw>& draws);

// ---- Bet records ----

// The rows read from one record page at most (the pages list a few dozen).
inline constexpr std::size_t kMaxRecordRows = 200;

// Reads a record page into `result`, newest first: `row` cuts one row while the page still
// holds `rowMarker`, the marker of a row's first cut. Only a row with an issue and a bet
// counts; a row that does not move the page forward ends the walk. The page is the record
// list (`listed`) when at least one row was read: a failed page or one without rows says
// nothing about the bets.
void readRecordRows(RecordResult& result, std::string_view page, std::string_view rowMarker,
                    const std::function<BetRecord(PageCursor&)>& row);

// ---- Polls ----

// The balance check of a poll: a balance text (commas removed) passes when it is "0" or
// reads as a number other than 0; empty or non-numeric text ends the poll.
bool balancePasses(std::string_view balance);

}  // namespace brennix
