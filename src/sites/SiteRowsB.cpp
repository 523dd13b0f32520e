/*
 * Builds draws from three digit texts or from a single result, walks the rows of a result page
 * held in a string that each row cut shortens, checks a poll balance and writes the savepress
 * lists of a bet slip. readRows relies on `cutRow` removing text from `page`: the shrinking size
 * is its only sign that a row was read.
 */
#include "sites/SiteRowsB.h"

#include "core/Text.h"
#include "sites/SiteText.h"

namespace brennix {

// The sum reads each text with readNumber and is written back with formatNumber: "3", "5", "7"
// give 15.
SiteDraw digitDraw(std::string issue, std::string d1, std::string d2, std::string d3) {
    const double sum = readNumber(d1) + readNumber(d2) + readNumber(d3);
    return {std::move(issue), std::move(d1), std::move(d2), std::move(d3), formatNumber(sum)};
}

SiteDraw resultDraw(std::string issue, std::string_view result) {
    return {std::move(issue), {}, {}, {}, formatNumber(readNumber(result))};
}

std::vector<SiteDraw> readRows(std::string& page, std::string_view marker,
                               const std::function<SiteDraw(std::string&)>& cutRow) {
    std::vector<SiteDraw> rows;
    while (page.find(marker) != std::string::npos) {
        const std::size_t before = page.size();
        SiteDraw row = cutRow(page);
        // A cut that leaves the page as long as before would meet the same marker again, so
        // stopping here keeps the loop finite; that row's draw is dropped.
        if (page.size() >= before) break;
        if (!row.issue.empty()) rows.push_back(std::move(row));
    }
    return rows;
}

// A literal "0" has to pass on its own, since a zero balance and unreadable text both read as 0.
bool balanceUsable(std::string_view balance) { return balance == "0" || readNumber(balance) != 0; }

std::string pressList(const BetSlip& slip) {
    std::string press;
    for (long long stake : slip.stakes) {
        if (stake != 0) press += std::to_string(stake);
        press += "%2C";
    }
    return press;
}

// Clamped to the boxes present: from 26 to 27 with only 27 boxes writes box 26 alone.
std::string typedPressList(const BetSlip& slip, int from, int to) {
    std::string press;
    for (int n = from; n <= to && n < static_cast<int>(slip.boxes.size()); ++n)
        press += formValue(slip.boxes[static_cast<std::size_t>(n)]) + "%2C";
    return press;
}

}  // namespace brennix
