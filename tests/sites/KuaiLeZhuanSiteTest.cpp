/*
 * Checks the KuaiLeZhuan site adapter at three levels. Live tests run on `LiveGameTest` against
 * `KuaiLeZhuanFake`, for two games in both layouts. They follow the login path (the user page, the
 * home page for its token, the ajax POST, then the user page again), along with session reuse, the
 * site's alert, history, poll, countdown, bets and their records. `RecordedSiteTest` tests pin the
 * exact URLs, bodies and header text of requests, and the parsing of truncated, zero-valued and
 * random pages. A `RawServer` test reads the raw request heads to check the order in which header
 * lines actually travel.
 */
#include "fakesites/KuaiLeZhuanFake.h"
#include "fakesites/RawServer.h"
#include "sites/RecordedHttp.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteTestKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <mutex>

namespace brennix {
namespace {

using test::KuaiLeZhuanFake;
using test::slipOf;
using ::testing::MatchesRegex;

using Game = test::SiteGame;
using KuaiLeZhuanTest = test::LiveGameTest<KuaiLeZhuanFake>;

TEST_P(KuaiLeZhuanTest, LoginAsksTheUserPageThenPostsTheFormWithTheHomePageToken) {
    // Expected sequence: a GET of the user page finds no session, the GET of / supplies the token,
    // the form is posted, and the user page is read again for the id.
    LoginResult result = adapter.login(http, site, goodLogin(http));
    EXPECT_EQ(result.outcome, LoginResult::Outcome::Success);
    EXPECT_EQ(result.userId, KuaiLeZhuanFake::kUserId);
    EXPECT_THAT(paths(), ::testing::ElementsAre("GET /userIndex.php", "GET /", "POST /ajax.php",
                                                "GET /userIndex.php"));
    const auto post = fake.site().requestsTo("/ajax.php").at(0);
    // "@" and every form character of the password travel percent-encoded as GBK bytes.
    EXPECT_THAT(post.body, MatchesRegex("act=login&tbUserAccount=lucky%40qq\\.com"
                                        "&tbUserPwd=p%26w%3D1%2B%25%C0%D6&tbCode=" +
                                        fake.sessions().shownCaptcha() +
                                        "&re=null&token=" + fake.token() + "&key=0\\.[0-9]{17}"));
    EXPECT_EQ(post.header("x-requested-with"), "XMLHttpRequest");
    EXPECT_EQ(post.header("Referer"), "http://" + fake.host() + "/login.html");
    EXPECT_EQ(post.header("Accept"), "application/json, text/javascript, */*; q=0.01");
    EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded; charset=UTF-8");
    EXPECT_EQ(post.header("Host"), fake.host());
    // Content-Length must match the encoded body's size exactly.
    EXPECT_EQ(post.header("Content-Length"), std::to_string(post.body.size()));
}

TEST_P(KuaiLeZhuanTest, WrongPasswordOrCaptchaFails) {
    // A pointer to member alters one field at a time: first the password, then the captcha.
    for (auto field : {&LoginInput::password, &LoginInput::captcha}) {
        LoginInput wrong = goodLogin(http);
        wrong.*field += "x";
        LoginResult result = adapter.login(http, site, wrong);
        EXPECT_EQ(result.outcome, LoginResult::Outcome::Failure);
        EXPECT_EQ(result.userId, "");
    }
}

TEST_P(KuaiLeZhuanTest, AStillKnownSessionSkipsTheTokenAndThePost) {
    logInAndClear();
    // With the session still known, the first user page already shows the id. The wrong password
    // and empty captcha are never sent, and only one request is made.
    LoginResult again = adapter.login(http, site, {good.account, "forgotten", ""});
    EXPECT_EQ(again.outcome, LoginResult::Outcome::Success);
    EXPECT_EQ(again.userId, KuaiLeZhuanFake::kUserId);
    EXPECT_THAT(paths(), ::testing::ElementsAre("GET /userIndex.php"));
}

TEST_P(KuaiLeZhuanTest, LoggedInElsewhereShowsTheSitesAlertAndStops) {
    // The fake shows its alert on the first user page. The adapter returns its text as an Alert
    // and makes no further request.
    fake.setElsewhereAlert(true);
    LoginResult result = adapter.login(http, site, goodLogin(http));
    EXPECT_EQ(result.outcome, LoginResult::Outcome::Alert);
    EXPECT_EQ(result.alert, "您的账号已在其他地方登陆，请重新登录！");
    EXPECT_THAT(paths(), ::testing::ElementsAre("GET /userIndex.php"));
}

TEST_P(KuaiLeZhuanTest, HistoryPagesGiveTheFakesDrawsNewestFirst) {
    logInAndClear();
    std::vector<SiteDraw> read;
    for (int page = 1; page <= 3; ++page) {
        HistoryPage result = adapter.historyPage(http, site, page);
        EXPECT_EQ(result.error, "");
        read.insert(read.end(), result.draws.begin(), result.draws.end());
    }
    // Three pages together must equal all of the fake's draws in order. The first request targets
    // `/<gameCode>/?p=1`, and page 4 is empty.
    const auto draws = fake.game().draws();
    ASSERT_EQ(read.size(), draws.size());
    for (std::size_t i = 0; i < draws.size(); ++i)
        EXPECT_EQ(read[i].handOver(), test::handOverOf(draws[i]));
    EXPECT_EQ(fake.site().requests().at(0).target, "/" + site.gameCode + "/?p=1");
    EXPECT_TRUE(adapter.historyPage(http, site, 4).draws.empty());
}

TEST_P(KuaiLeZhuanTest, PollGivesBalanceAndNewestDrawAndMovesTheClock) {
    logInAndClear();
    const int before = fake.game().secondsLeft();
    PollResult result = adapter.poll(http, site);
    EXPECT_TRUE(result.balanceRead);
    EXPECT_EQ(result.balance, std::to_string(fake.game().balance()));
    ASSERT_TRUE(result.newest);
    const auto newest = fake.game().newest();
    EXPECT_EQ(result.newest->issue, std::to_string(newest.issue));
    EXPECT_EQ(result.newest->sum, std::to_string(newest.result));
    // The poll must move the fake clock by 8 seconds. The +60 and %60 cover a wrap: with before =
    // 5 and after = 57, (5 − 57 + 60) % 60 = 8.
    EXPECT_EQ((before - fake.game().secondsLeft() + 60) % 60, 8);
    // The poll page is the bare game path, without the trailing slash the history pages use.
    EXPECT_EQ(fake.site().requests().at(0).target, "/" + site.gameCode);
}

TEST_P(KuaiLeZhuanTest, CountdownGivesTheSecondsLeft) {
    logInAndClear();
    CountdownResult result = adapter.countdown(http, site);
    EXPECT_EQ(result.seconds, std::to_string(fake.game().secondsLeft()));
}

TEST_P(KuaiLeZhuanTest, BetIsPlacedAndRecordedPendingThenSettled) {
    logInAndClear();
    const std::string issue = std::to_string(fake.game().nextIssue());
    const long long balance = fake.game().balance();
    // The stakes total 50 + 1000 + 2500 + 7 = 3557, which is both the amount taken from the
    // balance and the bet shown in the record.
    BetSlip slip = slipOf(issue, {{0, 50}, {13, 1000}, {14, 2500}, {27, 7}});
    SubmitResult sent = adapter.submit(http, site, slip);
    EXPECT_TRUE(sent.requestMade);
    const auto post = fake.site().requestsTo("/" + site.gameCode + "/insert.php").at(0);
    // The issue goes in the query as `<gameCode>NO=<issue>`.
    EXPECT_EQ(post.target, "/" + site.gameCode + "/insert.php?" + site.gameCode + "NO=" + issue);
    EXPECT_EQ(KuaiLeZhuanFake::stakesOf(post.body), slip.stakes);
    EXPECT_EQ(fake.game().balance(), balance - 3557);

    RecordResult pending = adapter.betRecord(http, site);
    EXPECT_EQ(pending.record.issue, issue);
    EXPECT_EQ(pending.record.bet, "3557");
    // Unlike JuXiangYou's "0", a pending record here shows an empty amount won.
    EXPECT_EQ(pending.record.won, "");
    EXPECT_EQ(pending.record.status, "-");

    fake.game().advance(60);
    RecordResult settled = adapter.betRecord(http, site);
    EXPECT_EQ(settled.record.issue, issue);
    EXPECT_EQ(settled.record.bet, "3557");
    // After the draw, won must equal what the fake recorded for its last bet.
    EXPECT_EQ(settled.record.won, std::to_string(fake.game().lastBet().won));
}

TEST_P(KuaiLeZhuanTest, AnEndedSessionGivesNothing) {
    logInAndClear();
    fake.endSessions();
    expectSessionGone();
    // Beyond `expectSessionGone`, the countdown also comes back empty.
    EXPECT_EQ(adapter.countdown(http, site).seconds, "");
}

INSTANTIATE_TEST_SUITE_P(Games, KuaiLeZhuanTest,
                         test::inBothLayouts(Game{"klzxy28", "luck"}, Game{"klzjs28", "fast"}),
                         test::liveGameName<Game>);

// Recorded pages: exact requests and the pages a real site may answer.

class KuaiLeZhuanRecorded : public test::RecordedSiteTest {
  protected:
    KuaiLeZhuanRecorded() : RecordedSiteTest("klzxy28", "luck", "kl.example.com:8080") {}
};

TEST_F(KuaiLeZhuanRecorded, LoginPostCarriesTheSitesHeaderListInOrder) {
    // Only the home page is answered, with a token holding "&" and "=". Every other call gets no
    // answer, so the login fails, but all four requests are still made.
    http.answer("http://kl.example.com:8080",
                utf8ToGbk("<input type=\"hidden\" name=\"token\" value=\"t&k=1\" />"));
    LoginResult result = adapter.login(http, site, {"a@b", "pw", "c d"});
    EXPECT_EQ(result.outcome, LoginResult::Outcome::Failure);
    ASSERT_EQ(http.calls.size(), 4u);
    const auto& post = http.calls[2];
    EXPECT_EQ(post.url, "http://kl.example.com:8080/ajax.php");
    EXPECT_EQ(post.method, HttpMethod::Post);
    // The token is percent-encoded as t%26k%3D1, and the space in the captcha travels as "+".
    EXPECT_THAT(post.body, MatchesRegex("act=login&tbUserAccount=a%40b&tbUserPwd=pw&tbCode=c\\+d"
                                        "&re=null&token=t%26k%3D1&key=0\\.[0-9]{17}"));
    // Header lines are joined by CRLF with no trailing CRLF, in exactly this order, and
    // Content-Length is computed from the body.
    EXPECT_EQ(post.headers,
              "x-requested-with: XMLHttpRequest\r\n"
              "Accept-Language: zh-cn\r\n"
              "Referer: http://kl.example.com:8080/login.html\r\n"
              "Accept: application/json, text/javascript, */*; q=0.01\r\n"
              "Content-Type: application/x-www-form-urlencoded; charset=UTF-8\r\n"
              "Accept-Encoding: gzip, deflate\r\n"
              "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; .NET "
              "CLR 2.0.50727)\r\n"
              "Host: kl.example.com:8080\r\n"
              "Content-Length: " +
                  std::to_string(post.body.size()) +
                  "\r\n"
                  "Connection: Keep-Alive\r\n"
                  "Cache-Control: no-cache");
    EXPECT_EQ(http.calls[3].url, "http://kl.example.com:8080/userIndex.php");
}

TEST_F(KuaiLeZhuanRecorded, FailedRequestsAreReportedAndABetNotSentSaysSo) {
    // `expectFailedRequestsReported` checks both parts of the test's name.
    expectFailedRequestsReported();
}

TEST_F(KuaiLeZhuanRecorded, ShownIdOfZeroIsNotLoggedIn) {
    // A shown id of 0 counts as no session, so the adapter goes on through the full login. Four
    // calls are made, the last user page again reads 0, and the login fails.
    http.answer("http://kl.example.com:8080/userIndex.php",
                utf8ToGbk("<li>用户ID：<span>0</span></li>"));
    EXPECT_EQ(adapter.login(http, site, {"a", "b", "c"}).outcome, LoginResult::Outcome::Failure);
    EXPECT_EQ(http.calls.size(), 4u);
}

TEST_F(KuaiLeZhuanRecorded, BetOnThirteenAndFourteenPutsThirteenFourteenthAndFourteenLast) {
    adapter.submit(http, site, slipOf("100061", {{13, 100}, {14, 200}}));
    ASSERT_EQ(http.calls.size(), 1u);
    EXPECT_EQ(http.calls[0].url, "http://kl.example.com:8080/luck/insert.php?luckNO=100061");
    // Fields go 0 to 12, then 13, then 27 down to 15, with 14 last. Each is joined by "&", and a
    // chosen number's `tbChk` comes just before its value.
    std::string expected = "tbNum%5B0%5D=";
    for (int n = 1; n <= 12; ++n) expected += "&tbNum%5B" + std::to_string(n) + "%5D=";
    expected += "&tbChk%5B13%5D=on&tbNum%5B13%5D=100";
    for (int n = 27; n >= 15; --n) expected += "&tbNum%5B" + std::to_string(n) + "%5D=";
    expected += "&tbChk%5B14%5D=on&tbNum%5B14%5D=200";
    EXPECT_EQ(http.calls[0].body, expected);
}

TEST_F(KuaiLeZhuanRecorded, NumberZeroOpensTheFormWithoutASeparator) {
    // When number 0 is chosen, its `tbChk` opens the body with no leading "&".
    adapter.submit(http, site, slipOf("7", {{0, 5}}));
    EXPECT_THAT(http.calls[0].body,
                ::testing::StartsWith("tbChk%5B0%5D=on&tbNum%5B0%5D=5&tbNum%5B1%5D=&"));
}

TEST_F(KuaiLeZhuanRecorded, ATruncatedPageKeepsItsWholeRowsAndRandomBytesGiveNothing) {
    // In a row, the three `xq_N` pictures are the digits and `luckNO` is the issue. Row 1 reads as
    // 500|123|6/, since 1+2+3 = 6.
    const std::string row1 =
        "<img src=\"/xq_1.png\"><img src=\"/xq_2.png\"><img src=\"/xq_3.png\">"
        "<a href=\"?luckNO=500\">";
    const std::string row2 =
        "<img src=\"/xq_4.png\"><img src=\"/xq_5.png\"><img src=\"/xq_6.png\">"
        "<a href=\"?luckNO=499\">";
    const std::string page = "乐豆：1,200<br>" + row1 + row2;
    // A row counts once the quote after its issue has arrived.
    const std::size_t first = page.find("500\"") + 4, second = page.find("499\"") + 4;
    for (std::size_t cut = 0; cut <= page.size(); ++cut) {
        http.answer("http://kl.example.com:8080/luck/?p=1", utf8ToGbk(page.substr(0, cut)));
        HistoryPage result = adapter.historyPage(http, site, 1);
        ASSERT_EQ(result.draws.size(), (cut >= first ? 1u : 0u) + (cut >= second ? 1u : 0u)) << cut;
        if (!result.draws.empty()) {
            EXPECT_EQ(result.draws[0].handOver(), "500|123|6/");
        }
    }
    std::string noise;
    // A fixed 4096-byte pattern, the same on every run. It is answered at the URLs that history,
    // poll and record ask for.
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + 13) % 256);
    http.answer("http://kl.example.com:8080/luck/?p=1", noise);
    http.answer("http://kl.example.com:8080/luck", noise);
    http.answer("http://kl.example.com:8080/luck/myList.php", noise);
    EXPECT_TRUE(adapter.historyPage(http, site, 1).draws.empty());
    EXPECT_FALSE(adapter.poll(http, site).newest);
    EXPECT_EQ(adapter.betRecord(http, site).record.issue, "");
}

TEST_F(KuaiLeZhuanRecorded, BalanceZeroIsShownAndAnEmptyBalanceEndsThePoll) {
    const std::string draw =
        "<img src=\"/xq_9.png\"><img src=\"/xq_0.png\"><img src=\"/xq_9.png\">"
        "<a href=\"?luckNO=77\">";
    http.answer("http://kl.example.com:8080/luck", utf8ToGbk("乐豆：0</span>" + draw));
    PollResult zero = adapter.poll(http, site);
    EXPECT_TRUE(zero.balanceRead);
    // A balance of 0 is read and shown as "0". The draw's pictures 9, 0, 9 give 77|909|18/.
    EXPECT_EQ(zero.balance, "0");
    ASSERT_TRUE(zero.newest);
    EXPECT_EQ(zero.newest->handOver(), "77|909|18/");

    http.answer("http://kl.example.com:8080/luck", utf8ToGbk("乐豆：</span>" + draw));
    PollResult empty = adapter.poll(http, site);
    // With nothing after the balance label, the balance is unread and the poll gives no newest
    // draw either, even though the draw row is present.
    EXPECT_FALSE(empty.balanceRead);
    EXPECT_FALSE(empty.newest);
}

// The names of a request head's header lines as they travelled, in order.
std::vector<std::string> headerNames(const std::string& head) {
    std::vector<std::string> names;
    const auto lines = splitText(head.substr(0, head.find("\r\n\r\n")), "\r\n");
    for (std::size_t i = 1; i < lines.size(); ++i)
        names.push_back(lines[i].substr(0, lines[i].find(':')));
    return names;
}

// On the wire the login post carries the site's list in its order, "User-Agent" seventh
// after the Host line libcurl always sends first; the other requests keep the agent in
// libcurl's place, right after Host.
TEST(KuaiLeZhuanWire, LoginPostSendsTheAgentInItsListedPlace) {
    std::mutex lock;
    std::vector<std::string> heads;
    // The handler may run on a server thread, so `heads` is guarded by `lock`. Each request gets
    // an empty 200 answer with Connection: close.
    test::RawServer server([&](int socket, const std::atomic<bool>&) {
        std::string head = test::RawServer::readHead(socket);
        {
            std::lock_guard guard(lock);
            heads.push_back(head);
        }
        test::RawServer::sendAll(socket,
                                 "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n"
                                 "Connection: close\r\n\r\n");
    });
    HttpSession::forgetCookies();  // no cookie of another test's site goes along
    HttpSession http;
    const SiteContext site =
        test::contextFor("klzxy28", "luck", "127.0.0.1:" + std::to_string(server.port()));
    // Every answer is empty, so the login runs its full four-request path without ever succeeding.
    siteAdapterFor("klzxy28")->login(http, site, {"a", "b", "c"});
    // The login has returned, and the lock is held while the collected heads are read.
    std::lock_guard guard(lock);
    ASSERT_EQ(heads.size(), 4u);
    ASSERT_TRUE(heads[2].starts_with("POST /ajax.php ")) << heads[2];
    EXPECT_EQ(headerNames(heads[2]),
              (std::vector<std::string>{"Host", "x-requested-with", "Accept-Language", "Referer",
                                        "Accept", "Content-Type", "Accept-Encoding", "User-Agent",
                                        "Content-Length", "Connection", "Cache-Control"}));
    // For the three GETs, User-Agent is the line right after Host.
    for (std::size_t i : {0u, 1u, 3u}) {
        ASSERT_TRUE(heads[i].starts_with("GET ")) << heads[i];
        EXPECT_EQ(headerNames(heads[i]).at(1), "User-Agent") << heads[i];
    }
}

}  // namespace
}  // namespace brennix
