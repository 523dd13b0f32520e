#pragma once
// The two services outside the game sites: the remainder-3 prediction service (for the
// bet method "三余平压") and the public time page that sets the network clock. Their
// addresses are settings of config.ini, empty by default (the feature is then off).

#include "betting/BetSources.h"
#include "sites/Http.h"

#include <optional>
#include <string>
#include <string_view>

namespace brennix {

// Keys of section "setting": the prediction service, the time page and the partner site
// of the relief tools, each "host[:port]" or a URL without a path.
inline constexpr const char* kPredictionSiteKey = "predictionsite";
inline constexpr const char* kTimeSiteKey = "timesite";
inline constexpr const char* kPartnerSiteKey = "partnersite";

// An address setting as the start of a URL: "http://" put in front when it names no
// scheme, a trailing "/" cut; blank gives "" (the feature is off).
std::string outsideBase(std::string_view address);

// The service's codes of a game (RemainderCodes and remainderPredictionCodes of the
// betting sources: "mdpjs28" T 62, "jxyfk28" T 154, both YTC 13).
inline std::optional<RemainderCodes> remainderCodes(std::string_view gameId) {
    return remainderPredictionCodes(std::string(gameId));
}

// The service's answer: the predicted issue and the chances of remainders 0, 1 and 2.
struct RemainderPrediction {
    std::string issue, p0, p1, p2;
    std::string error;  // the request that failed, for a log line
};
// Opens "/xy28yc.aspx?T=..&YTC=.." (answer unused), then reads
// "/action/Handler.ashx?cmd=getyc&t=..&ytc=..&_=" + the 13-digit time stamp.
RemainderPrediction fetchRemainderPrediction(Http& http, const std::string& base,
                                             const RemainderCodes& codes);
RemainderPrediction parseRemainderPrediction(const std::string& text);
// The remainder whose chance is above both others: 0, 1 or 2; -1 with a tie for the top.
int remainderChoice(const RemainderPrediction& prediction);

// readNetworkTime: "/time15.asp" of the time page as "year-month-day hour:minute:second",
// each field as the page writes it (the text after "nyear=" .. "nsec=" up to ";").
std::string readNetworkTime(Http& http, const std::string& base);
std::string parseNetworkTime(const std::string& text);

}  // namespace brennix
