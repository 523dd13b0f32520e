#pragma once
// The plain inputs of the site tests: the selected game and bet slips (stakes by result,
// typed as whole numbers, the issue and the total as the board writes it).

#include "betting/BetSources.h"
#include "sites/SiteAdapter.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace brennix::test {

inline SiteContext contextOf(const std::string& gameId, const std::string& gameCode,
                             const std::string& host) {
    SiteContext site;
    site.gameId = gameId;
    site.gameCode = gameCode;
    site.host = host;
    return site;
}

inline BetSlip slipOf(const std::string& issue,
                      std::initializer_list<std::pair<int, long long>> stakes) {
    BetSlip slip;
    slip.issue = issue;
    long long total = 0;
    for (auto [n, stake] : stakes) {
        slip.stakes[static_cast<std::size_t>(n)] = stake;
        slip.boxes[static_cast<std::size_t>(n)] = std::to_string(stake);
        total += stake;
    }
    slip.total = std::to_string(total);
    return slip;
}

}  // namespace brennix::test
