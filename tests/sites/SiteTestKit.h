#pragma once
// Small helpers for the adapter tests: the request function, game contexts, bet slips,
// whole-history reads, byte pages that no parser should trip over, and the fixture of the
// tests against a fake site.

#include "core/Text.h"
#include "fakesites/FakeGame.h"
#include "fakesites/FakeKit.h"
#include "fakesites/FakeLayout.h"
#include "fakesites/FakeSite.h"
#include "fakesites/FakeSites.h"
#include "sites/HttpSession.h"
#include "sites/RecordedHttp.h"
#include "sites/SiteAdapter.h"

#include <cctype>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace brennix::test {

// The real session, its cookie store emptied so that a test starts without a session.
inline std::unique_ptr<Http> makeHttp() {
    HttpSession::forgetCookies();
    HttpLimits limits;
    limits.connectTimeoutMs = 2000;
    limits.totalTimeoutMs = 10000;
    return std::make_unique<HttpSession>(limits);
}

// The header lines the session adds to every request of these sites (they send no
// extra headers): the default agent, "Accept", the request's own address as "Referer",
// the language and the form content type.
inline void expectDefaultHeaders(const SentRequest& sent, const std::string& url) {
    EXPECT_EQ(sent.header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)");
    EXPECT_EQ(sent.header("Accept"), "*/*");
    EXPECT_EQ(sent.header("Referer"), url);
    EXPECT_EQ(sent.header("Accept-Language"), "zh-cn");
    EXPECT_EQ(sent.header("Content-Type"), "application/x-www-form-urlencoded");
}

inline SiteContext contextFor(const std::string& gameId, const std::string& code,
                              const std::string& host) {
    SiteContext site;
    site.gameId = gameId;
    site.gameCode = code;
    site.host = host;
    return site;
}

inline LoginInput loginOf(const FakeAccount& account) {
    return {account.account, account.password, account.captcha};
}

// The login a fake accepts (its captcha is the one a test types once told in advance).
template <class Fake>
LoginInput goodLoginOf(const Fake& fake) {
    return loginOf(fake.account());
}

// A slip of whole stakes, boxes written as their numbers, for the issue after `newest`.
inline BetSlip slipOf(std::initializer_list<std::pair<int, long long>> stakes, long long newest,
                      int variant = 28) {
    BetSlip slip;
    slip.variant = variant;
    long long total = 0;
    for (auto [n, stake] : stakes) {
        slip.stakes[static_cast<std::size_t>(n)] = stake;
        slip.boxes[static_cast<std::size_t>(n)] = std::to_string(stake);
        total += stake;
    }
    slip.issue = std::to_string(newest + 1);
    slip.total = std::to_string(total);
    return slip;
}

// A slip of whole stakes, boxes written as their numbers, for `issue`.
inline BetSlip slipOf(const std::string& issue,
                      std::initializer_list<std::pair<int, long long>> stakes) {
    BetSlip slip = slipOf(stakes, 0);
    slip.issue = issue;
    return slip;
}

// A record read from a page that shows none.
inline void expectNoRecord(const BetRecord& record) {
    EXPECT_EQ(record.issue, "");
    EXPECT_EQ(record.bet, "");
    EXPECT_EQ(record.won, "");
}

// The draws of pages 1..pages, in page order (newest first).
inline std::vector<SiteDraw> readHistory(SiteAdapter& adapter, Http& http, const SiteContext& site,
                                         int pages) {
    std::vector<SiteDraw> all;
    for (int page = 1; page <= pages; ++page) {
        HistoryPage read = adapter.historyPage(http, site, page);
        EXPECT_TRUE(read.error.empty()) << read.error;
        all.insert(all.end(), read.draws.begin(), read.draws.end());
    }
    return all;
}

// The hand-over text of the fake's draws, newest first, as the adapters read them.
inline std::string handOverOf(const std::vector<FakeDraw>& draws, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count && i < draws.size(); ++i) {
        const FakeDraw& d = draws[i];
        out += std::to_string(d.issue) + "|" + std::to_string(d.d1) + std::to_string(d.d2) +
               std::to_string(d.d3) + "|" + std::to_string(d.result) + "/";
    }
    return out;
}
inline std::string handOverOf(const std::vector<SiteDraw>& draws) {
    std::string out;
    for (const SiteDraw& d : draws) out += d.handOver();
    return out;
}
inline std::string handOverOf(const FakeDraw& d) { return handOverOf(std::vector<FakeDraw>{d}, 1); }

inline bool matches(const std::string& text, const std::string& pattern) {
    return std::regex_match(text, std::regex(pattern));
}

// A regex that matches `text` literally.
inline std::string literal(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

inline std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Runs every operation of a game on `http` (which answers broken pages). With `nothing`
// the pages hold no marker at all, so every result must be empty; otherwise the walk
// must merely end with digit rows.
inline void expectBrokenPagesHandled(Http& http, const SiteContext& site, bool nothing) {
    SiteAdapter& adapter = *siteAdapterFor(site.gameId);
    LoginResult login = adapter.login(http, site, {"a", "b", "c"});
    EXPECT_EQ(login.outcome, LoginResult::Outcome::Failure);
    HistoryPage page = adapter.historyPage(http, site, 1);
    for (const SiteDraw& d : page.draws) EXPECT_LE(readWhole(d.sum), 27);
    PollResult poll = adapter.poll(http, site);
    CountdownResult countdown = adapter.countdown(http, site);
    adapter.submit(http, site, slipOf({{1, 1}}, 5));
    RecordResult record = adapter.betRecord(http, site);
    if (!nothing) return;
    EXPECT_TRUE(page.draws.empty());
    EXPECT_FALSE(page.stop);
    EXPECT_TRUE(!poll.newest || poll.newest->issue.empty());
    EXPECT_EQ(poll.pcRoundId, "");
    EXPECT_EQ(countdown.seconds, "");
    expectNoRecord(record.record);
}

// A page cut short: the history page keeps exactly the whole rows that arrived (their
// hand-over texts, newest first) and nothing breaks.
inline void expectWholeRowsOnly(Http& http, const SiteContext& site,
                                const std::vector<std::string>& wholeRows) {
    expectBrokenPagesHandled(http, site, false);
    std::vector<std::string> read;
    for (const SiteDraw& d : siteAdapterFor(site.gameId)->historyPage(http, site, 1).draws)
        read.push_back(d.handOver());
    EXPECT_EQ(read, wholeRows);
}

// Answers every request with the same bytes (the addresses may hold random parts) and
// notes what was asked.
class SameAnswerHttp final : public Http {
  public:
    explicit SameAnswerHttp(std::string bytes) : m_bytes(std::move(bytes)) {}
    HttpResponse request(const std::string& url, HttpMethod, const std::string& body,
                         const std::string&) override {
        urls.push_back(url);
        bodies.push_back(body);
        return {m_bytes, 200, {}};
    }
    std::vector<std::string> urls, bodies;

  private:
    std::string m_bytes;
};

// A game of a parameterised site test.
struct SiteGame {
    const char* gameId;
    const char* code;
};
inline void PrintTo(const SiteGame& game, std::ostream* out) {
    *out << game.gameId << "/" << game.code;
}

// The fixture of the tests against a fake site: the fake (made from `fakeArgs`), the real
// session without cookies, the game's context on the fake's address and the game's adapter.
template <class Fake>
class LiveSiteTest : public ::testing::Test {
  protected:
    template <class... FakeArgs>
    LiveSiteTest(const std::string& gameId, const std::string& code, FakeArgs&&... fakeArgs)
        : fake(std::forward<FakeArgs>(fakeArgs)...),
          site(contextFor(gameId, code, fake.site().host())),
          adapter(*siteAdapterFor(gameId)) {}

    // Fetches the captcha picture on `on` as choosing the game does (the site binds its code
    // to that session) and gives the code it shows, as the user reads it; the request is
    // forgotten. A game without a captcha fetches nothing and gives the account's.
    std::string fetchCaptcha(Http& on) {
        const GameChoice* choice = menuItem(site.gameId, site.gameCode);
        const std::string url = choice ? captchaUrl(*choice, site.host) : std::string();
        if (url.empty()) return good.captcha;
        on.request(url, HttpMethod::Get, "", "");
        fake.site().clearRequests();
        return fake.sessions().shownCaptcha();
    }
    // The account the fake knows with the code of a captcha fetched on `on` just now.
    LoginInput goodLogin(Http& on) {
        LoginInput input = good;
        input.captcha = fetchCaptcha(on);
        return input;
    }
    // Logs in with the account the fake knows, or with another password, after fetching the
    // captcha.
    LoginResult logIn() { return adapter.login(http, site, goodLogin(http)); }
    LoginResult logIn(const std::string& password) {
        LoginInput input = goodLogin(http);
        input.password = password;
        return adapter.login(http, site, input);
    }
    // Logs in (a failure fails the test) and forgets the requests of the login.
    void logInAndClear() {
        ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
        fake.site().clearRequests();
    }
    // The requests the fake received, each as "METHOD target".
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        for (const auto& r : fake.site().requests()) out.push_back(r.method + " " + r.target);
        return out;
    }
    std::string code() const { return site.gameCode; }

    // What the pages show once the site ended the session: no balance, no draw, no history
    // and an empty record, while the site still answers.
    void expectSessionGone() {
        PollResult poll = adapter.poll(http, site);
        EXPECT_FALSE(poll.balanceRead);
        EXPECT_FALSE(poll.newest);
        EXPECT_TRUE(poll.error.empty());
        EXPECT_TRUE(adapter.historyPage(http, site, 1).draws.empty());
        expectNoRecord(adapter.betRecord(http, site).record);
    }

    Fake fake;
    std::unique_ptr<Http> session = makeHttp();
    Http& http = *session;
    SiteContext site;
    SiteAdapter& adapter;
    const LoginInput good = goodLoginOf(fake);
};

// A LiveSiteTest of one game in each layout of its fake (INSTANTIATE_TEST_SUITE_P over
// kLayouts): the fake is made from `fakeArgs` and the layout.
template <class Fake>
class LiveLayoutTest : public LiveSiteTest<Fake>, public ::testing::WithParamInterface<Layout> {
  protected:
    template <class... FakeArgs>
    LiveLayoutTest(const std::string& gameId, const std::string& code, FakeArgs&&... fakeArgs)
        : LiveSiteTest<Fake>(gameId, code, std::forward<FakeArgs>(fakeArgs)..., GetParam()) {}
};

inline std::string layoutTestName(const ::testing::TestParamInfo<Layout>& info) {
    return layoutName(info.param);
}

// A LiveSiteTest of each game of a list in each layout of its fake
// (INSTANTIATE_TEST_SUITE_P over ::testing::Combine(games, ::testing::ValuesIn(kLayouts))):
// the fake is made from the game's code, `moreFakeArgs` and the layout.
template <class Fake, class Game = SiteGame>
class LiveGameTest : public LiveSiteTest<Fake>,
                     public ::testing::WithParamInterface<std::tuple<Game, Layout>> {
  protected:
    using Param = ::testing::WithParamInterface<std::tuple<Game, Layout>>;
    template <class... More>
    explicit LiveGameTest(More&&... moreFakeArgs)
        : LiveSiteTest<Fake>(game().gameId, game().code, std::string(game().code),
                             std::forward<More>(moreFakeArgs)..., layout()) {}
    static const Game& game() { return std::get<0>(Param::GetParam()); }
    static Layout layout() { return std::get<1>(Param::GetParam()); }
};

// The name of a LiveGameTest case: game id, code and layout.
template <class Game>
std::string liveGameName(const ::testing::TestParamInfo<std::tuple<Game, Layout>>& info) {
    const Game& game = std::get<0>(info.param);
    std::string name =
        std::string(game.gameId) + "_" + game.code + "_" + layoutName(std::get<1>(info.param));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Each game of a list in both layouts.
template <class Game, class... Games>
auto inBothLayouts(Game first, Games... more) {
    return ::testing::Combine(::testing::Values(first, more...), ::testing::ValuesIn(kLayouts));
}

// The fixture of the tests on recorded pages: the pages by address (none until a test
// records them), one game's context and its adapter.
class RecordedSiteTest : public ::testing::Test {
  protected:
    RecordedSiteTest(const std::string& gameId, const std::string& code, const std::string& host)
        : site(contextFor(gameId, code, host)), adapter(*siteAdapterFor(gameId)) {}

    // With no page to answer, every operation says why it failed and the bet counts as not
    // sent.
    void expectFailedRequestsReported() {
        LoginResult login = adapter.login(http, site, {"a", "b", "c"});
        EXPECT_EQ(login.outcome, LoginResult::Outcome::Failure);
        EXPECT_NE(login.error, "");
        EXPECT_NE(adapter.historyPage(http, site, 1).error, "");
        PollResult poll = adapter.poll(http, site);
        EXPECT_FALSE(poll.balanceRead);
        EXPECT_NE(poll.error, "");
        EXPECT_NE(adapter.countdown(http, site).error, "");
        SubmitResult bet = adapter.submit(http, site, slipOf("5", {{1, 1}}));
        EXPECT_FALSE(bet.requestMade);
        EXPECT_NE(bet.error, "");
        EXPECT_NE(adapter.betRecord(http, site).error, "");
    }

    RecordedHttp http;
    SiteContext site;
    SiteAdapter& adapter;
};

}  // namespace brennix::test
