/*
 * Tests the TianTianZuan site adapter in two ways. TianTianZuanTest runs each adapter call against
 * a live HTTPS fake, parameterized over two games; certificates are made once per suite and their
 * authority is handed over through BRENNIX_CA_FILE. It checks the requests sent and that parsed
 * draws, balance and bets match the fake's state. TianTianZuanRecorded answers fixed URLs on
 * tt.example.com with hand-built pages, to check row layouts, escaped fragments, truncated or
 * random input and the exact bet form.
 */
#include "fakesites/TianTianZuanFake.h"
#include "sites/RecordedHttp.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteTestKit.h"
#include "support/TempDir.h"

#include <cstdlib>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <memory>

namespace brennix {
namespace {

using test::slipOf;
using test::TianTianZuanFake;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;

using Game = test::SiteGame;

// Puts a backslash before each regex special character so the text matches only itself inside
// MatchesRegex; "a.b" becomes "a\.b".
std::string regexEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::string("\\.+*?()[]{}|^$").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

// The fakes' certificates, made once; the session trusts their authority through
// BRENNIX_CA_FILE while the suite runs.
class TianTianZuanTest : public test::LiveGameTest<TianTianZuanFake> {
  protected:
    // The old BRENNIX_CA_FILE is saved before it is overwritten, so TearDownTestSuite can put it
    // back.
    static void SetUpTestSuite() {
        s_folder = std::make_unique<test::TempDir>();
        s_certificates = test::makeTestCertificates(s_folder->path(), "ttz");
        if (const char* old = std::getenv("BRENNIX_CA_FILE")) s_oldCaFile = old;
        ::setenv("BRENNIX_CA_FILE", s_certificates.authorityFile.c_str(), 1);
    }
    // Restores the variable, or unsets it when the saved value is empty, then drops the folder
    // holding the certificates.
    static void TearDownTestSuite() {
        if (s_oldCaFile.empty())
            ::unsetenv("BRENNIX_CA_FILE");
        else
            ::setenv("BRENNIX_CA_FILE", s_oldCaFile.c_str(), 1);
        s_folder.reset();
    }
    TianTianZuanTest() : LiveGameTest(s_certificates) {}
    // Fails each test at once when the certificates could not be made, instead of letting its
    // HTTPS calls fail later.
    void SetUp() override { ASSERT_TRUE(s_certificates.made); }

    static inline std::unique_ptr<test::TempDir> s_folder;
    static inline test::TestCertificates s_certificates;
    static inline std::string s_oldCaFile;
};

TEST_P(TianTianZuanTest, LoginPostsTheFormThenReadsTheNameFromTheUtf8ResultPage) {
    LoginResult result = adapter.login(http, site, goodLogin(http));
    EXPECT_EQ(result.outcome, LoginResult::Outcome::Success);
    EXPECT_EQ(result.userId, TianTianZuanFake::kNickname);
    // Once the form is accepted, the adapter fetches the game page, where the nickname is read.
    EXPECT_THAT(paths(), ElementsAre("POST /member/login", "GET /Luck28?g28=luck"));
    const auto post = fake.site().requestsTo("/member/login").at(0);
    EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(post.header("Referer"), fake.site().url("/member/login"));
    // The username's "@" is sent as "%40" and the password's "&", "=", "+" and "%" are encoded;
    // the REFERER value starts with eight spaces, written as "+".
    EXPECT_EQ(post.body,
              "hidSkUrl=&hidGoUrl=&url=%2FLuck28&Username=diamond%40163.com"
              "&Password=z%26z%3D9%2B%25%D7%EA&verify=" +
                  fake.sessions().shownCaptcha() + "&REFERER=++++++++https%3A%2F%2F" + fake.host() +
                  "%2F");
}

TEST_P(TianTianZuanTest, WrongPasswordOrCaptchaFailsAfterTheFirstRequest) {
    for (auto field : {&LoginInput::password, &LoginInput::captcha}) {
        LoginInput wrong = goodLogin(http);
        // Appends "x" to one field at a time through the member pointer; either wrong field must
        // stop the login after the POST, with no page fetched.
        wrong.*field += "x";
        EXPECT_EQ(adapter.login(http, site, wrong).outcome, LoginResult::Outcome::Failure);
        EXPECT_THAT(paths(), ElementsAre("POST /member/login"));
    }
}

TEST_P(TianTianZuanTest, HistoryPagesGiveTheFakesDrawsNewestFirst) {
    logInAndClear();
    std::vector<SiteDraw> read;
    // Three pages read in order must together give every fake draw, one to one and in the fake's
    // order.
    for (int page = 1; page <= 3; ++page) {
        HistoryPage result = adapter.historyPage(http, site, page);
        read.insert(read.end(), result.draws.begin(), result.draws.end());
    }
    const auto draws = fake.game().draws();
    ASSERT_EQ(read.size(), draws.size());
    for (std::size_t i = 0; i < draws.size(); ++i)
        EXPECT_EQ(read[i].handOver(), test::handOverOf(draws[i]));
    // After logInAndClear, request 0 is page 1, so request 1 is page 2.
    EXPECT_EQ(fake.site().requests().at(1).target,
              "/Luck28?g28=" + site.gameCode + "&PageNumber=2");
}

TEST_P(TianTianZuanTest, PollGivesBalanceAndNewestDrawPastTheOpenRounds) {
    logInAndClear();
    PollResult result = adapter.poll(http, site);
    EXPECT_TRUE(result.balanceRead);
    EXPECT_EQ(result.balance, std::to_string(fake.game().balance()));
    ASSERT_TRUE(result.newest);
    const auto newest = fake.game().newest();
    EXPECT_EQ(result.newest->handOver(), test::handOverOf(newest));
    // The balance is read first, then the index fragment that holds the newest draw.
    EXPECT_THAT(paths(), ElementsAre("GET /Luck28/getBalance?g28=" + site.gameCode,
                                     "GET /Luck28/ajaxIndex?g28=" + site.gameCode));
}

TEST_P(TianTianZuanTest, PollsMoveTheDrawClockEightSecondsEach) {
    logInAndClear();
    const auto first = fake.game().newest().issue;
    // Eight polls at eight seconds of fake time each, 64 seconds, move the fake on by exactly one
    // issue, and the ninth poll reports it.
    for (int i = 0; i < 8; ++i) adapter.poll(http, site);
    EXPECT_EQ(fake.game().newest().issue, first + 1);
    EXPECT_EQ(adapter.poll(http, site).newest->issue, std::to_string(first + 1));
}

TEST_P(TianTianZuanTest, CountdownGivesTheSecondsLeft) {
    CountdownResult result = adapter.countdown(http, site);
    // No login comes first: the countdown is read without a session.
    EXPECT_EQ(result.seconds, std::to_string(fake.game().secondsLeft()));
    EXPECT_THAT(paths(), ElementsAre("GET /Luck28/lotteryInfo?g28=" + site.gameCode));
}

TEST_P(TianTianZuanTest, BetIsPlacedAndRecordedPendingThenSettled) {
    logInAndClear();
    const std::string issue = std::to_string(fake.game().nextIssue());
    const long long balance = fake.game().balance();
    // Stakes of 1500 + 1000 + 2500 + 7 make 5007, sent as now_total "5%2C007", the grouped "5,007"
    // with its comma encoded.
    BetSlip slip = slipOf(issue, {{0, 1500}, {13, 1000}, {14, 2500}, {26, 7}});
    EXPECT_TRUE(adapter.submit(http, site, slip).requestMade);
    const auto post = fake.site().requestsTo("/Luck28/buy").at(0);
    EXPECT_EQ(post.target, "/Luck28/buy?g28=" + site.gameCode);
    // open_prize_time must be ten digits, a time in seconds; the two stake lists are left to the
    // parsing checks below.
    EXPECT_THAT(post.body, MatchesRegex("open_prize_time=[0-9]{10}&depend_parent=0&str_mdp_coin=.*"
                                        "&lastgain=&_issue=" +
                                        issue +
                                        "&now_total=5%2C007"
                                        "&formhash=&check_key=&check_address=&checkboxd=.*"));
    // Both stake lists in the body, the amounts string and the per-number coin items, must give
    // back the slip's stakes.
    EXPECT_EQ(TianTianZuanFake::stakesOf(post.body), slip.stakes);
    EXPECT_EQ(TianTianZuanFake::coinStakesOf(post.body), slip.stakes);
    EXPECT_EQ(fake.game().balance(), balance - 5007);

    // Before the round is drawn, the record shows the issue and the stake with no win.
    RecordResult pending = adapter.betRecord(http, site);
    EXPECT_EQ(pending.record.issue, issue);
    EXPECT_EQ(pending.record.bet, "5007");
    EXPECT_EQ(pending.record.won, "");
    // Sixty seconds of fake time draw the round, and the record then shows what the fake paid.
    fake.game().advance(60);
    RecordResult settled = adapter.betRecord(http, site);
    EXPECT_EQ(settled.record.issue, issue);
    EXPECT_EQ(settled.record.won, std::to_string(fake.game().lastBet().won));
    EXPECT_EQ(settled.record.status, "-");
}

TEST_P(TianTianZuanTest, AnEndedSessionGivesNothing) {
    logInAndClear();
    fake.endSessions();
    expectSessionGone();  // the countdown needs no login on this site
}

// Each Game pairs a game id with the g28 code its URLs carry; inBothLayouts builds the instances
// from the two.
INSTANTIATE_TEST_SUITE_P(Games, TianTianZuanTest,
                         test::inBothLayouts(Game{"ttzpc28", "bj"}, Game{"ttzjs28", "luck"}),
                         test::liveGameName<Game>);

// Recorded pages.

class TianTianZuanRecorded : public test::RecordedSiteTest {
  protected:
    // Game "ttzpc28" with code "bj" on host tt.example.com, so every expected URL below carries
    // g28=bj.
    TianTianZuanRecorded() : RecordedSiteTest("ttzpc28", "bj", "tt.example.com") {}

    // A drawn row: the issue, a time, and the digits as "a+b+c=sum" inside a formatStr script.
    static std::string drawnRow(const std::string& issue, const std::string& digits) {
        return "<tr><td class=\"l1\">" + issue +
               "</td><td class=\"l2\">09:05</td><td>"
               "<script>formatStr(\"" +
               digits + "\")</script></td></tr>\n";
    }
    // An open round carries the hall_no_lottery class, the same marker the legend uses.
    static std::string openRow(const std::string& issue) {
        return "<tr><td class=\"l1\">" + issue +
               "</td><td><span class=\"hall_no_lottery\">"
               "等待开奖</span></td></tr>\n";
    }
    // Registers the canned answer for one history page's URL.
    void answerPage(int page, const std::string& html) {
        http.answer("https://tt.example.com/Luck28?g28=bj&PageNumber=" + std::to_string(page),
                    html);
    }
};

TEST_F(TianTianZuanRecorded, EveryRequestGoesOverHttps) {
    adapter.login(http, site, {"a@b.c", "p", "c"});
    adapter.poll(http, site);
    adapter.countdown(http, site);
    // Each call is made once with whatever the canned answers give; only the URLs are checked.
    adapter.submit(http, site, slipOf("12", {{1, 1}}));
    adapter.betRecord(http, site);
    adapter.historyPage(http, site, 1);
    std::vector<std::string> urls;
    for (const auto& call : http.calls) urls.push_back(call.url);
    EXPECT_THAT(urls, ElementsAre("https://tt.example.com/member/login",
                                  "https://tt.example.com/Luck28/getBalance?g28=bj",
                                  "https://tt.example.com/Luck28/lotteryInfo?g28=bj",
                                  "https://tt.example.com/Luck28/buy?g28=bj",
                                  "https://tt.example.com/Luck28/myList?g28=bj",
                                  "https://tt.example.com/Luck28?g28=bj&PageNumber=1"));
    // The login body encodes "@" as "%40" here too.
    EXPECT_THAT(http.calls[0].body, ::testing::HasSubstr("&Username=a%40b.c&"));
}

TEST_F(TianTianZuanRecorded, FirstPageSkipsTwoNotDrawnBlocksLaterPagesOne) {
    // The legend also carries hall_no_lottery, so page 1 has two such blocks, the legend and open
    // row 1003, while later pages have only the legend.
    const std::string legend = "<i class=\"hall_no_lottery\"></i>未开奖\n";
    const std::string rows = drawnRow("1002", "1+2+3=6") + drawnRow("1001", "9+9+8=26");
    answerPage(1, legend + openRow("1003") + rows);
    answerPage(2, legend + rows);
    HistoryPage first = adapter.historyPage(http, site, 1);
    HistoryPage later = adapter.historyPage(http, site, 2);
    for (const HistoryPage* page : {&first, &later}) {
        ASSERT_EQ(page->draws.size(), 2u);
        // "1+2+3=6" becomes the digits "123" and the sum "6".
        EXPECT_EQ(page->draws[0].handOver(), "1002|123|6/");
        EXPECT_EQ(page->draws[1].handOver(), "1001|998|26/");
    }
    // The first page's layout read as a later page takes the open round for a row.
    answerPage(2, legend + openRow("1003") + rows);
    EXPECT_EQ(adapter.historyPage(http, site, 2).draws.at(0).issue, "1003");
}

TEST_F(TianTianZuanRecorded, PollSkipsTwoOpenRoundsOfTheEscapedFragment) {
    // The balance comes quoted and grouped; poll keeps only its digits.
    http.answer("https://tt.example.com/Luck28/getBalance?g28=bj", "\"12,345\"");
    // The fragment is JSON with escaped quotes and "<\/td>"; rounds 503 and 502 are still open, so
    // 501 is the newest drawn.
    http.answer("https://tt.example.com/Luck28/ajaxIndex?g28=bj",
                "{\"html\":\"<td class=\\\"l1\\\">503<\\/td><i class=\\\"hall_no_lottery\\\">"
                "<td class=\\\"l1\\\">502<\\/td><i class=\\\"hall_no_lottery\\\">"
                "<td class=\\\"l1\\\">501<\\/td><span>4+0+2=6<\\/span>\"}");
    PollResult result = adapter.poll(http, site);
    EXPECT_EQ(result.balance, "12345");
    ASSERT_TRUE(result.newest);
    EXPECT_EQ(result.newest->handOver(), "501|402|6/");
}

TEST_F(TianTianZuanRecorded, ATruncatedPageKeepsItsWholeRowsAndRandomBytesGiveNothing) {
    const std::string page = "<i class=\"hall_no_lottery\">" + openRow("9") +
                             drawnRow("8", "1+1+1=3") + drawnRow("7", "2+2+2=6");
    // Byte counts just past each row's "=": a cut at least that long must yield the row, and a
    // shorter one must not.
    const std::size_t first = page.find("1+1+1=") + 6, second = page.find("2+2+2=") + 6;
    for (std::size_t cut = 0; cut <= page.size(); ++cut) {
        answerPage(1, page.substr(0, cut));
        const auto draws = adapter.historyPage(http, site, 1).draws;
        // Every cut, from empty to whole, must give just the rows whose digits and "=" it holds.
        ASSERT_EQ(draws.size(), (cut >= first ? 1u : 0u) + (cut >= second ? 1u : 0u)) << cut;
    }
    std::string noise;
    // 4096 bytes from a fixed formula, the same on every run.
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 131 + 7) % 256);
    answerPage(1, noise);
    http.answer("https://tt.example.com/Luck28/getBalance?g28=bj", noise);
    http.answer("https://tt.example.com/Luck28/myList?g28=bj", noise);
    // On noise, history, poll and bet record all give empty results rather than partial values.
    EXPECT_TRUE(adapter.historyPage(http, site, 1).draws.empty());
    EXPECT_FALSE(adapter.poll(http, site).newest);
    EXPECT_EQ(adapter.betRecord(http, site).record.issue, "");
}

TEST_F(TianTianZuanRecorded, FailedRequestsAreReportedAndABetNotSentSaysSo) {
    expectFailedRequestsReported();
}

TEST_F(TianTianZuanRecorded, LoginNeedsOkInTheAnswer) {
    http.answer("https://tt.example.com/member/login", "{\"status\":\"error\"}");
    // An answer without ok fails the login after one request, with no page fetched.
    EXPECT_EQ(adapter.login(http, site, {"a", "b", "c"}).outcome, LoginResult::Outcome::Failure);
    EXPECT_EQ(http.calls.size(), 1u);
}

TEST_F(TianTianZuanRecorded, AmountsAndCoinItemsOfTheBetForm) {
    adapter.submit(http, site, slipOf("31", {{0, 1234}, {27, 5}}));
    // 28 amounts joined by encoded commas: "1234" in slot 0, 26 empty slots, then "5" in slot 27,
    // so 27 separators in all.
    std::string amounts = "1234%2C";
    for (int n = 1; n < 27; ++n) amounts += "%2C";
    amounts += "5";
    // Each slot gives an mdp_coin item with its grouped amount, "1,234" as "1%2C234"; only slots
    // with a stake get the checkbox item before it.
    std::string items = "&checkboxd=checkbox&mdp_coin=1%2C234";
    for (int n = 1; n < 27; ++n) items += "&mdp_coin=";
    items += "&checkboxd=checkbox&mdp_coin=5";
    // The total, 1234 + 5 = 1239, is sent grouped as "1%2C239".
    EXPECT_THAT(http.calls.at(0).body,
                MatchesRegex("open_prize_time=[0-9]{10}&depend_parent=0&str_mdp_coin=" +
                             regexEscaped(amounts) +
                             "&lastgain=&_issue=31&now_total=1%2C239"
                             "&formhash=&check_key=&check_address=" +
                             regexEscaped(items)));
}

}  // namespace
}  // namespace brennix
