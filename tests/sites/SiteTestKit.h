#pragma once
// Small helpers for the adapter tests: the request function, game contexts, bet slips,
// whole-history reads and byte pages that no parser should trip over.

#include "core/Text.h"
#include "fakesites/FakeForm.h"
#include "fakesites/FakeGame.h"
#include "fakesites/FakeSite.h"
#include "sites/HttpSession.h"
#include "sites/SiteAdapter.h"

#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <regex>
#include <string>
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
    EXPECT_EQ(record.record.issue, "");
    EXPECT_EQ(record.record.bet, "");
    EXPECT_EQ(record.record.won, "");
}

// Answers every request with the same bytes.
class SameAnswerHttp final : public Http {
  public:
    explicit SameAnswerHttp(std::string bytes) : m_bytes(std::move(bytes)) {}
    HttpResponse request(const std::string&, HttpMethod, const std::string&,
                         const std::string&) override {
        return {m_bytes, 200, {}};
    }

  private:
    std::string m_bytes;
};

}  // namespace brennix::test
