/*
 * Turns HTTP answers into page text, checks row cuts into draws, walks a result page by cuts that
 * shorten a copy of it, and writes the balance check and the amount lists of the bet forms.
 * fetchPage and postForm both go through asPage, so a failed request gives empty text and its
 * reason either way. Every row draw passes rowDraw, which rejects a row cut short and forces each
 * digit to one character. readRows stops on the cutter's own signal or when a cut consumes
 * nothing.
 */
#include "sites/SiteRowsC.h"

#include "core/Text.h"
#include "sites/SiteText.h"

namespace brennix {
namespace {

// Empty text counts as no number, so an empty issue fails rowDraw.
bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

FetchedPage asPage(const HttpResponse& response, PageCoding coding) {
    // A failed answer's body is never decoded: the text stays empty and the error holds the
    // reason.
    if (response.failed()) return {{}, response.error};
    return {coding == PageCoding::Utf8 ? utf8PageText(response.body) : pageText(response.body), {}};
}

}  // namespace

FetchedPage fetchPage(Http& http, const std::string& url, PageCoding coding) {
    return asPage(http.request(url, HttpMethod::Get), coding);
}

FetchedPage postForm(Http& http, const std::string& url, const std::string& body,
                     const std::string& extraHeaders, PageCoding coding) {
    return asPage(http.request(url, HttpMethod::Post, body, extraHeaders), coding);
}

std::optional<SiteDraw> rowDraw(std::string_view issue, std::string_view d1, std::string_view d2,
                                std::string_view d3) {
    // An issue such as "12a" or an empty d2 gives nullopt, so a row cut short never reaches the
    // history.
    if (!allDigits(issue) || d1.empty() || d2.empty() || d3.empty()) return std::nullopt;
    SiteDraw draw;
    draw.issue = std::string(issue);
    // A digit is one character; anything else (also "/" or "|", which would split the
    // history hand-over) reads as 0.
    auto digit = [](std::string_view d) {
        return d.size() == 1 && allDigits(d) ? std::string(d) : "0";
    };
    draw.d1 = digit(d1);
    draw.d2 = digit(d2);
    draw.d3 = digit(d3);
    // The sum uses the cleaned digits: "3", "x", "7" give d2 "0" and sum "10".
    draw.sum = std::to_string(readWhole(draw.d1) + readWhole(draw.d2) + readWhole(draw.d3));
    return draw;
}

std::optional<SiteDraw> drawFromSpread(std::string_view issue, std::string_view digits,
                                       bool lastForThird) {
    // For "3+5+7" characters 1, 3 and 5 are 3, 5 and 7; with `lastForThird` the third digit is the
    // final character, for a text whose third digit is not at position 5.
    return rowDraw(issue, charAt(digits, 1), charAt(digits, 3),
                   charAt(digits, lastForThird ? -1 : 5));
}

HistoryPage readRows(std::string page, std::string_view marker, const RowCutter& cutRow) {
    HistoryPage result;
    while (page.find(marker) != std::string::npos) {
        const std::size_t before = page.size();
        std::optional<SiteDraw> row;
        const bool goOn = cutRow(page, row);
        // A row is kept before the stop checks, so the row read just before the page says it ends
        // still counts.
        if (row) result.draws.push_back(*row);
        if (!goOn || page.size() >= before) break;
    }
    return result;
}

bool acceptBalance(PollResult& poll, std::string_view balanceText) {
    poll.balance = removeAll(balanceText, ",");
    // `poll.balance` keeps the comma-free text even when the check fails, so it can still be
    // shown.
    poll.balanceRead = poll.balance == "0" || readNumber(poll.balance) != 0;
    return poll.balanceRead;
}

// Only number 27 goes without a separator after a non-zero stake, so a slip with 10 on 27 alone is
// 27 separators followed by "10".
std::string amountList(const BetSlip& slip) {
    std::string out;
    for (int n = 0; n < 28; ++n) {
        const long long stake = slip.stakes[static_cast<std::size_t>(n)];
        if (stake != 0) {
            out += std::to_string(stake);
            if (n < 27) out += "%2C";
        } else {
            out += "%2C";
        }
    }
    return out;
}

std::string coinItems(const BetSlip& slip) {
    std::string out;
    for (long long stake : slip.stakes)
        out += stake != 0 ? "&checkboxd=checkbox&mdp_coin=" + formattedAmount(std::to_string(stake))
                          : std::string("&mdp_coin=");
    return out;
}

std::string formattedTotal(const BetSlip& slip) {
    // A total without '.' gives npos, so `whole` is all of it and `fraction` is empty; "12345.5"
    // becomes "12%2C345.5".
    const std::size_t point = slip.total.find('.');
    const std::string whole = slip.total.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : slip.total.substr(point);
    return formattedAmount(whole) + fraction;
}

}  // namespace brennix
