/*
 * Builds the odds page address and reads the page's 28 odds into an OddsReading.
 */
#include "analysis/OddsPage.h"

#include "core/Text.h"
#include "sites/SiteText.h"

namespace brennix {

std::string oddsPageUrl(std::string_view siteHost, std::string_view roundId) {
    return "http://" + std::string(siteHost) +
           "/play/pgMy28Detail.aspx?LID=" + formValue(roundId);
}

std::optional<OddsReading> parseOddsPage(std::string text) {
    OddsReading odds;
    PageCursor page(text);
    for (std::size_t k = 0; k < odds.size(); ++k) {
        page.skipPast("number_" + std::to_string(k) + ".gif");
        odds[k] = page.between("<td>", "</td>");
    }
    // Only result 0's odds decide whether the reading is kept.
    if (!(readNumber(odds[0]) > 0)) return std::nullopt;
    return odds;
}

}  // namespace brennix
