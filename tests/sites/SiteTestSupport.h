#pragma once
// What the 得胜, 豆玩 and 聚享游 tests add to SiteTestKit.h: slips from box texts as typed,
// the "10" game's draws as the adapters give them, the login of the "sgame" platform and
// the bet form the fake took.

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

// The login on the "sgame" platform (得胜, 豆玩): the form posted to slogin.php, then the
// home page at `homePath`, which tells the member id.
template <class Fake>
void expectSGameLogin(Fake& fake, const LoginResult& result, const std::string& homePath) {
    EXPECT_EQ(result.outcome, LoginResult::Outcome::Success);
    EXPECT_EQ(result.userId, fake.account().userId);
    auto sent = fake.site().requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].target, "/slogin.php?act=login");
    // "@" goes as "%40", the password's "&", "=", "+" and "%" cannot end its field.
    EXPECT_EQ(sent[0].body, "username=player%40qq.com&pass=p%26ss%3D1%2B2%25+%D7%D6&vcode=" +
                                fake.sessions().shownCaptcha() + "&iskeep=0");
    for (const auto& request : sent)
        expectDefaultHeaders(request, "http://" + fake.host() + request.target);
    EXPECT_EQ(sent[1].method, "GET");
    EXPECT_EQ(sent[1].target, homePath);
}

// The fake took one bet form, and took it whole, with the slip's stakes.
template <class Fake>
void expectOneBetTaken(const Fake& fake, const BetSlip& slip) {
    const auto bets = fake.bets();
    ASSERT_EQ(bets.size(), 1u);
    EXPECT_TRUE(bets[0].accepted);
    EXPECT_EQ(bets[0].stakes, slip.stakes);
}

}  // namespace brennix::test
