#pragma once
// What the 得胜, 豆玩 and 聚享游 tests add to SiteTestKit.h: slips from box texts as typed
// and the "10" game's draws as the adapters give them.

#include "core/Text.h"
#include "sites/SiteTestKit.h"

#include <map>
#include <string>
#include <vector>

namespace brennix::test {

// A slip as the board hands it over: the boxes as typed, the stakes cut to whole numbers,
// the total of the stakes.
inline BetSlip typedSlip(int variant, const std::map<int, std::string>& boxes, long long issue) {
    BetSlip slip;
    slip.variant = variant;
    long long total = 0;
    for (const auto& [n, text] : boxes) {
        slip.boxes[static_cast<std::size_t>(n)] = text;
        slip.stakes[static_cast<std::size_t>(n)] = readWhole(text);
        total += readWhole(text);
    }
    slip.issue = std::to_string(issue);
    slip.total = std::to_string(total);
    return slip;
}

// A fake draw as an adapter reads it: the "10" game has no digits and its result as sum.
inline SiteDraw siteDrawOf(const FakeDraw& d, int variant) {
    if (variant == 10) return {std::to_string(d.issue), "", "", "", std::to_string(d.result)};
    return {std::to_string(d.issue), std::to_string(d.d1), std::to_string(d.d2),
            std::to_string(d.d3), std::to_string(d.result)};
}

inline std::vector<std::string> handOvers(const std::vector<SiteDraw>& draws) {
    std::vector<std::string> out;
    for (const auto& d : draws) out.push_back(d.handOver());
    return out;
}

inline std::vector<std::string> handOvers(const std::vector<FakeDraw>& draws, int variant) {
    std::vector<std::string> out;
    for (const auto& d : draws) out.push_back(siteDrawOf(d, variant).handOver());
    return out;
}

}  // namespace brennix::test
