/*
 * Form and page helpers shared by the site adapters. fetch turns each answer into GBK or UTF-8
 * text and keeps the last failure in the caller's error field. The amount helpers write a slip's
 * 28 stakes in each site's form shape. The row readers walk a PageCursor with a per-site callback
 * and stop once a callback makes no progress. Draws are built from single-character cuts, with the
 * sum computed from the three digits.
 */
#include "sites/SiteForms.h"

#include "core/Text.h"
#include "sites/SiteText.h"

#include <algorithm>

namespace brennix {
namespace {

std::string fetch(Http& http, const std::string& url, std::string& error, HttpMethod method,
                  const std::string& body, const std::string& headers, bool utf8) {
    HttpResponse response = http.request(url, method, body, headers);
    const std::string failure = answerFailure(response);
    // The error is only overwritten on failure, so across several requests sharing one field, an
    // earlier failure stays even when later requests succeed.
    if (!failure.empty()) error = failure;
    // The body is converted even after a failure, so callers cut from whatever text came back.
    return utf8 ? utf8PageText(response.body) : pageText(response.body);
}

// An issue as the pages write it: 1 to 18 digits, not all zeros.
bool isIssue(std::string_view text) {
    // "0012" passes; "000", "" and any text with a non-digit do not.
    return !text.empty() && text.size() <= 18 && digitsOnly(text) == text &&
           text.find_first_not_of('0') != std::string_view::npos;
}

}  // namespace

std::string answerFailure(const HttpResponse& response) {
    // A transport failure comes first; otherwise a status of 400 or more, such as 404, gives a
    // message naming "HTTP 404".
    if (response.failed()) return response.error;
    if (response.status >= 400)
        return "网站返回错误页 (HTTP " + std::to_string(response.status) + ")";
    return {};
}

std::string sendBet(Http& http, const std::string& url, const std::string& body,
                    SubmitResult& result, bool utf8Answer) {
    HttpResponse response = http.request(url, HttpMethod::Post, body);
    result.error = answerFailure(response);
    // A request that was sent but then failed still counts as made, while answered stays false.
    // That is the case the record page must settle.
    result.requestMade = response.sent || !response.failed();
    result.answered = result.error.empty();
    return utf8Answer ? utf8PageText(response.body) : pageText(response.body);
}

SubmitResult formPageMissing(const std::string& error, const std::string& what) {
    SubmitResult result;
    // The page's own error wins; otherwise the message names the field that was not found.
    result.error = !error.empty() ? error : "投注页没有" + what;
    return result;
}

std::string gbkPage(Http& http, const std::string& url, std::string& error, HttpMethod method,
                    const std::string& body, const std::string& headers) {
    return fetch(http, url, error, method, body, headers, false);
}

std::string utf8Page(Http& http, const std::string& url, std::string& error, HttpMethod method,
                     const std::string& body, const std::string& headers) {
    return fetch(http, url, error, method, body, headers, true);
}

std::string stakeText(long long stake) { return std::to_string(stake); }

std::string separatedAmounts(const std::array<long long, 28>& stakes) {
    std::string out;
    for (std::size_t n = 0; n < stakes.size(); ++n) {
        // Zero stakes write only the separator, and non-zero ones write the amount plus a
        // separator except in the last box. For example, 100 in box 1 and zeros elsewhere give
        // "%2C100%2C%2C...", with 28 separators.
        if (stakes[n] == 0) {
            out += "%2C";
        } else {
            out += stakeText(stakes[n]);
            if (n + 1 < stakes.size()) out += "%2C";
        }
    }
    return out;
}

std::string pressList(const std::vector<std::string>& items) {
    std::string out;
    // Every item is followed by a separator, the last one included, so 28 stakes always give 28
    // "%2C".
    for (const std::string& item : items) out += item + "%2C";
    return out;
}

std::string pressList(const std::array<long long, 28>& stakes) {
    std::vector<std::string> items;
    for (long long stake : stakes) items.push_back(stake == 0 ? std::string() : stakeText(stake));
    return pressList(items);
}

std::string checkboxItem(std::string_view check, std::string_view field, std::string_view amount) {
    std::string out;
    // The check field is written only with an amount. bracketItem(3, "50") gives
    // "&tbChk%5B3%5D=on&tbNum%5B3%5D=50", and an empty amount gives only "&tbNum%5B3%5D=".
    if (!amount.empty()) out.append("&").append(check);
    out.append("&").append(field).append(amount);
    return out;
}

std::string bracketItem(int n, std::string_view amount) {
    const std::string index = std::to_string(n);
    return checkboxItem("tbChk%5B" + index + "%5D=on", "tbNum%5B" + index + "%5D=", amount);
}

std::string checkboxMarks(const std::array<long long, 28>& stakes) {
    std::string out;
    for (long long stake : stakes)
        if (stake != 0) out += "&checkboxd=checkbox";
    return out;
}

std::string formattedTotal(std::string_view total) {
    const std::size_t point = total.find('.');
    std::string_view whole = total.substr(0, point);
    // Only the whole part goes through formattedAmount; the "." and the digits after it are
    // appended unchanged.
    std::string out = formattedAmount(whole);
    if (point != std::string_view::npos) out.append(total.substr(point));
    return out;
}

SiteDraw makeDraw(std::string issue, std::string d1, std::string d2, std::string d3) {
    // Digits "3", "5" and "8" give the sum "16".
    const long long sum = readWhole(d1) + readWhole(d2) + readWhole(d3);
    return {std::move(issue), std::move(d1), std::move(d2), std::move(d3), std::to_string(sum)};
}

SiteDraw drawAt(std::string issue, std::string_view text, int a, int b, int c) {
    // The characters at positions a, b and c are taken unchecked, unlike in checkedDrawAt.
    return makeDraw(std::move(issue), gbkCharAt(text, a), gbkCharAt(text, b), gbkCharAt(text, c));
}

std::array<std::string_view, 3> cutThree(PageCursor& page, std::string_view start,
                                         std::string_view end) {
    std::array<std::string_view, 3> digits;
    // Each cut starts where the previous one ended, so the three digits are read in page order.
    for (std::string_view& digit : digits) digit = page.between(start, end);
    return digits;
}

std::vector<SiteDraw> readRows(PageCursor& page, std::string_view marker,
                               const std::function<SiteDraw(PageCursor&)>& row) {
    std::vector<SiteDraw> draws;
    // The loop stops at kMaxRowsPerPage rows, when the marker is no longer ahead, or when a
    // callback leaves the cursor where it was. The draw from that last call is dropped, so the
    // loop cannot spin in place.
    while (draws.size() < kMaxRowsPerPage && page.holds(marker)) {
        const std::size_t before = page.position();
        SiteDraw draw = row(page);
        if (page.position() <= before) break;
        draws.push_back(std::move(draw));
    }
    return draws;
}

void readRecordRows(RecordResult& result, std::string_view page, std::string_view rowMarker,
                    const std::function<BetRecord(PageCursor&)>& row) {
    // A failed page reads no rows and leaves listed false.
    if (!result.error.empty()) return;
    PageCursor rest(page);
    // walked counts every row tried, skipped ones included, so kMaxRecordRows bounds the work
    // rather than the rows kept.
    for (std::size_t walked = 0; walked < kMaxRecordRows && rest.holds(rowMarker); ++walked) {
        const std::size_t before = rest.position();
        BetRecord record = row(rest);
        if (rest.position() <= before) break;
        // The cursor has already moved past a rejected row, so reading goes on with the next one.
        if (!isIssue(record.issue) || record.bet.empty()) continue;
        if (record.status.empty()) record.status = "-";
        result.add(std::move(record));
    }
    result.listed = !result.rows.empty();
}

SiteDraw checkedDraw(std::string_view issue, std::string_view d1, std::string_view d2,
                     std::string_view d3) {
    auto isNumber = [](std::string_view text) {
        return !text.empty() &&
               std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // An issue that is not all ASCII digits, or any empty digit cut, gives a draw with an empty
    // issue, which dropEmptyRows removes later.
    if (!isNumber(issue) || d1.empty() || d2.empty() || d3.empty()) return {};
    auto oneDigit = [](std::string_view digit) {
        // A digit cut that is not one character from 0 to 9, such as "a" or "12", counts as "0".
        return digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9' ? std::string(digit)
                                                                        : std::string("0");
    };
    return makeDraw(std::string(issue), oneDigit(d1), oneDigit(d2), oneDigit(d3));
}

SiteDraw checkedDrawAt(std::string_view issue, std::string_view text, int a, int b, int c) {
    return checkedDraw(issue, gbkCharAt(text, a), gbkCharAt(text, b), gbkCharAt(text, c));
}

void dropEmptyRows(std::vector<SiteDraw>& draws) {
    std::erase_if(draws, [](const SiteDraw& draw) { return draw.issue.empty(); });
}

// The exact text "0" passes. Any other text passes only when readNumber reads it as non-zero, so a
// zero written another way, or a failed cut that reads as zero, ends the poll.
bool balancePasses(std::string_view balance) { return balance == "0" || readNumber(balance) != 0; }

}  // namespace brennix
