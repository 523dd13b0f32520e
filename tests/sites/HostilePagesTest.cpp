// Every history and poll parser against pages a broken site or anyone on the network path
// could send: a row marker repeated to 4 MiB, alone and followed by every end marker (so
// that each cut reaches to the end of the page). Each parser reads such a page through
// once, gives no row it cannot vouch for and at most a page's worth of rows; before the
// pages were read through a cursor, the same pages took minutes.

#include "core/Text.h"
#include "fakesites/Base64.h"
#include "fakesites/HostilePages.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteForms.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace brennix::test {
namespace {

// Answers by the first route whose piece the URL holds, else the page.
class RoutedPages final : public Http {
  public:
    RoutedPages(std::string page, std::vector<std::pair<std::string, std::string>> routes)
        : m_page(std::move(page)), m_routes(std::move(routes)) {}
    HttpResponse request(const std::string& url, HttpMethod, const std::string&,
                         const std::string&) override {
        for (const auto& [piece, bytes] : m_routes)
            if (url.find(piece) != std::string::npos) return {bytes, 200, {}};
        return {m_page, 200, {}};
    }

  private:
    std::string m_page;
    std::vector<std::pair<std::string, std::string>> m_routes;
};

// Every end marker the parsers cut to, so that a cut from a repeated marker runs to the
// very end of the page instead of finding nothing.
constexpr const char* kEveryEnd = "<'\"=@.png.gif)>,</td>";

struct Parser {
    const char* gameId;
    const char* gameCode;
    const char* marker;    // the row marker (or the poll's skipped marker)
    bool base64 = false;   // the page is answered Base64-encoded
    const char* prefix = "";                     // text before the repeated marker
    std::pair<std::string, std::string> route{};  // a page of its own (the balance)
};

SiteContext contextOf(const Parser& p) {
    SiteContext site;
    site.gameId = p.gameId;
    site.gameCode = p.gameCode;
    site.host = "hostile.test";
    return site;
}

std::vector<std::string> hostilePages(const Parser& p) {
    std::vector<std::string> pages;
    for (const char* tail : {"", kEveryEnd}) {
        std::string text = p.prefix + repeatedTo(p.marker) + tail;
        pages.push_back(p.base64 ? base64Encode(text) : utf8ToGbk(text));
    }
    return pages;
}

void expectVouchedRows(const std::vector<SiteDraw>& draws) {
    EXPECT_LE(draws.size(), kMaxRowsPerPage);
    for (const SiteDraw& draw : draws) {
        ASSERT_FALSE(draw.issue.empty());
        EXPECT_EQ(draw.issue.find_first_not_of("0123456789"), std::string::npos) << draw.issue;
    }
}

TEST(HostilePages, HistoryParsersReadARepeatedMarkerThroughOnce) {
    const Parser parsers[] = {
        {"pc28", "", "chkResult('"},
        {"douwandd28", "3", "kj_"},
        {"douwanjs10", "15", "em class='regular"},
        {"bbxy28", "luck", "number_"},
        {"bbxy28", "sfluck", "third_"},
        {"bbkx16", "happy", "/images2/games/16/"},
        {"mdpjs28", "mdp", "formatStr('"},
        {"dswbj28", "4", "'kjnshow'>"},
        {"jxypc28", "Luck28", "/num"},
        {"klzxy28", "luck", "/xq_"},
        {"ttzpc28", "bj", "class=\"l1\">"},
        {"btbxy28", "luck", "\"I\":\"", true, "gameinf"},
        {"btbxy28", "luck", "@-@", true},
    };
    for (const Parser& p : parsers) {
        SCOPED_TRACE(std::string(p.gameId) + " " + p.gameCode + " " + p.marker);
        for (const std::string& page : hostilePages(p)) {
            RoutedPages http(page, {});
            for (int n : {1, 2}) {
                const HistoryPage history = siteAdapterFor(p.gameId)->historyPage(http, contextOf(p), n);
                expectVouchedRows(history.draws);
            }
        }
    }
}

TEST(HostilePages, PollParsersReadARepeatedMarkerThroughOnce) {
    const std::pair<std::string, std::string> sgameCoins{"/game.php", "coin\">5000<"};
    const Parser parsers[] = {
        {"pc28", "", "chkResult('', '-1')", false, "金蛋<b>5000<"},
        {"pc28", "", "chkResult('", false, "金蛋<b>5000<"},
        {"dswbj28", "4", "'kjnshow'>", false, "", sgameCoins},
        {"douwandd28", "3", "kj_", false, "", sgameCoins},
        {"douwanjs10", "15", "em class='regular", false, "", sgameCoins},
        {"klzxy28", "luck", "/xq_", false, "乐豆：5000<"},
        {"jxypc28", "Luck28", "/num", false, "udou-color\">5000<tablebox>"},
        {"ttzpc28", "bj", "hall_no_lottery", false, "", {"getBalance", "\"5000\""}},
        {"ttzpc28", "bj", "<span>", false, "", {"getBalance", "\"5000\""}},
        {"mdpjs28", "mdp", "formatStr('", false, "",
         {"pubuserinfo", "lightorange\">5<lightorange\">5000<"}},
        {"bbxy28", "luck", "number_"},
        {"bbxy28", "sfluck", "third_"},
        {"bbkx16", "happy", "/images2/games/16/"},
        {"btbxy28", "luck", "@-@", true, "", {"useraccount", "<font class=i_b>5000<"}},
        {"btbxy28", "luck", "\"I\":\"", true, "", {"useraccount", "<font class=i_b>5000<"}},
    };
    for (const Parser& p : parsers) {
        SCOPED_TRACE(std::string(p.gameId) + " " + p.gameCode + " " + p.marker);
        for (const std::string& page : hostilePages(p)) {
            std::vector<std::pair<std::string, std::string>> routes;
            if (!p.route.first.empty()) routes.push_back({p.route.first, utf8ToGbk(p.route.second)});
            RoutedPages http(page, routes);
            const PollResult poll = siteAdapterFor(p.gameId)->poll(http, contextOf(p));
            if (std::string(p.gameId) != "bbxy28" && std::string(p.gameId) != "bbkx16") {
                EXPECT_TRUE(poll.balanceRead) << poll.balance;
            }
            if (poll.newest) {
                EXPECT_TRUE(poll.newest->issue.empty()) << poll.newest->issue;
            }
            siteAdapterFor(p.gameId)->countdown(http, contextOf(p));
        }
    }
}

// A page of a thousand well-formed rows is no result page: no more than a page's worth is
// taken from it.
TEST(HostilePages, APageOfThousandsOfRowsGivesAtMostAPagesWorth) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "<td class='kjnshow'>1</td><td class='kjnshow'>+</td><td class='kjnshow'>2</td>"
                "<td class='kjnshow'>+</td><td class='kjnshow'>3</td><a class='scur_" +
                std::to_string(100000 + i) + "'>";
    RoutedPages http(utf8ToGbk(text), {});
    SiteContext site;
    site.gameId = "dswbj28";
    site.gameCode = "4";
    site.host = "hostile.test";
    const HistoryPage page = siteAdapterFor("dswbj28")->historyPage(http, site, 1);
    ASSERT_EQ(page.draws.size(), kMaxRowsPerPage);
    EXPECT_EQ(page.draws.front().handOver(), "100000|123|6/");
}

}  // namespace
}  // namespace brennix::test
