#pragma once
// PC蛋蛋's odds page of the open issue: its address and the 28 odds it lists.

#include "analysis/OddsGrid.h"

#include <optional>
#include <string>
#include <string_view>

namespace brennix {

// "http://" + SiteHost + "/play/pgMy28Detail.aspx?LID=" + PcRoundId (a value from the
// site's page, percent-encoded as a form value).
std::string oddsPageUrl(std::string_view siteHost, std::string_view roundId);

// The odds of results 0 .. 27 from the page text, each read after "number_K.gif" and the
// next "<td>", up to "</td>", every search going on where the previous one stopped.
// Nothing when the odds of result 0 are not above 0 (a failed request, a page without
// the markers).
std::optional<OddsReading> parseOddsPage(std::string text);

}  // namespace brennix
