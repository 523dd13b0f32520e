/*
 * Checks the JuXiangYou site adapter in two ways. The first is against a live fake server through
 * `LiveGameTest`, parameterised over two games (each with its own code and page folder) and
 * instantiated through `inBothLayouts`. Those tests log in through the fixture, then compare what
 * the fake received and what the adapter parsed, for history, poll, countdown, submission, bet
 * records and an ended session. The second way needs no server: `RecordedHttp` or `SameAnswerHttp`
 * feed fixed GBK pages, and the tests cover the switch to the old host at login, member ids, digit
 * pictures, record cells and broken input.
 */
#include "fakesites/JuXiangYouFake.h"
#include "sites/RecordedHttp.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteTestSupport.h"

#include <gtest/gtest.h>

namespace brennix::test {
namespace {

// One game's parameters. `folder` prefixes the path of every game page the tests expect.
struct JuXiangYouGame {
    const char* gameId;
    const char* code;
    const char* folder;
};

class JuXiangYouSiteTest : public LiveGameTest<JuXiangYouFake, JuXiangYouGame> {
  protected:
    std::string folder() const { return game().folder; }
};

// A login is exactly two requests. The first is the form POST, which carries the account and
// password percent-encoded byte by byte, the captcha the fake showed, and a key of "0." followed
// by 17 digits. The second is a GET of the Luck28 page, which yields the user id.
TEST_P(JuXiangYouSiteTest, LoginSendsTheFormAndReadsTheIdOfTheGamePage) {
    LoginResult result = logIn();
    EXPECT_EQ(result.outcome, LoginResult::Outcome::Success);
    EXPECT_EQ(result.userId, fake.account().userId);
    auto sent = fake.site().requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].target, "/login.php?act=loginDo");
    EXPECT_TRUE(matches(sent[0].body,
                        "tbUserAccount=player%40qq\\.com&tbUserPwd=p%26ss%3D1%2B2%25\\+%D7%D6"
                        "&isChkCode=1&tbUserCode=" +
                            fake.sessions().shownCaptcha() + "&key=0\\.[0-9]{17}"))
        << sent[0].body;
    // Every request, the POST and the GET, must carry the default headers with its own URL.
    for (const auto& request : sent)
        expectDefaultHeaders(request, "http://" + fake.host() + request.target);
    EXPECT_EQ(sent[1].method, "GET");
    EXPECT_EQ(sent[1].target, "/luck28/index.php");  // the Luck28 page for either game
}

TEST_P(JuXiangYouSiteTest, WrongPasswordOrCaptchaFails) {
    // First case: a wrong password passed through `logIn`. Second case: the right password with
    // the captcha altered. Both fail and leave no user id.
    EXPECT_EQ(logIn("P&ss=w+rd%1").outcome, LoginResult::Outcome::Failure);
    LoginInput wrong = goodLogin(http);
    wrong.captcha += "x";
    LoginResult wrongCaptcha = adapter.login(http, site, wrong);
    EXPECT_EQ(wrongCaptcha.outcome, LoginResult::Outcome::Failure);
    EXPECT_TRUE(wrongCaptcha.userId.empty());
}

TEST_P(JuXiangYouSiteTest, HistoryPagesGiveTheDrawsNewestFirst) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    // After clearing, only the history requests are left to count and index.
    fake.site().clearRequests();  // the login asked the Luck28 page
    std::vector<SiteDraw> all;
    for (int n = 1; n <= 4; ++n) {
        HistoryPage page = adapter.historyPage(http, site, n);
        // Pages 1 to 3 hold 20 draws each and page 4 none. Together the 60 read draws must equal
        // the fake's draws in the same order.
        EXPECT_EQ(page.draws.size(), n <= 3 ? 20u : 0u) << "page " << n;
        all.insert(all.end(), page.draws.begin(), page.draws.end());
    }
    EXPECT_EQ(handOvers(all), handOvers(fake.game().draws(), 28));
    // The third index.php request is the one for page 3, sent with `?p=3`.
    EXPECT_EQ(fake.site().requestsTo(folder() + "/index.php").at(2).target,
              folder() + "/index.php?p=3");
}

TEST_P(JuXiangYouSiteTest, PollGivesBalanceAndNewestDraw) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    fake.site().clearRequests();  // the login asked the Luck28 page
    // The balance is changed after login, so the poll has to read the current figure and not one
    // left over from the login page.
    fake.game().setBalance(4321);
    PollResult poll = adapter.poll(http, site);
    EXPECT_TRUE(poll.balanceRead);
    EXPECT_EQ(poll.balance, "4321");
    ASSERT_TRUE(poll.newest);
    EXPECT_EQ(poll.newest->handOver(), siteDrawOf(fake.game().newest(), 28).handOver());
    auto polls = fake.site().requestsTo(folder() + "/index.php");
    // One request, `?p=1`, gives both the balance and the newest draw; no separate balance page is
    // asked.
    ASSERT_EQ(polls.size(), 1u);  // balance and draw come from one page
    EXPECT_EQ(polls[0].target, folder() + "/index.php?p=1");
    EXPECT_EQ(fake.game().secondsLeft(), 52);
}

TEST_P(JuXiangYouSiteTest, CountdownAsksTheAddressWithTheDoubleSlash) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    // The countdown reads 15 after the fake's clock moved 45 seconds. Its request goes to the
    // folder path with a doubled slash.
    fake.game().advance(45);
    EXPECT_EQ(adapter.countdown(http, site).seconds, "15");
    auto sent = fake.site().requests();
    EXPECT_EQ(sent.back().target, folder() + "//index.php");
}

TEST_P(JuXiangYouSiteTest, SubmissionNamesItsItemsAfterTheGame) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    const long long issue = fake.game().nextIssue();
    const long long before = fake.game().balance();
    // Stakes are 7 on 0, "10.9" on 14 and 250 on 27. The fraction is dropped, so 10 is sent and
    // the total taken is 7 + 10 + 250 = 267.
    BetSlip slip = typedSlip(28, {{0, "7"}, {14, "10.9"}, {27, "250"}}, issue);
    ASSERT_TRUE(adapter.submit(http, site, slip).requestMade);
    auto sent = fake.site().requestsTo(folder() + "/betting.php");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].target, folder() + "/betting.php?a=" + std::to_string(issue));
    // Numbers become `tb<code>Chk[n]` and `tb<code>Value[]` field names, percent-encoded.
    const std::string chk = "&tb" + code() + "Chk%5B", value = "&tb" + code() + "Value%5B%5D=";
    // The body starts with three empty geetest fields. Then comes one value field for each of the
    // 28 numbers, in order; a chosen number is preceded by its `Chk[n]=on`.
    std::string body = "geetest_challenge=&geetest_validate=&geetest_seccode=";
    body += chk + "0%5D=on" + value + "7";
    // Numbers 1 to 13 and 15 to 26 are not chosen and send empty values.
    for (int n = 1; n < 14; ++n) body += value;
    body += chk + "14%5D=on" + value + "10";
    for (int n = 15; n < 27; ++n) body += value;
    body += chk + "27%5D=on" + value + "250";
    EXPECT_EQ(sent[0].body, body);
    ASSERT_NO_FATAL_FAILURE(expectOneBetTaken(fake, slip));
    EXPECT_EQ(fake.game().balance(), before - 267);
}

TEST_P(JuXiangYouSiteTest, RecordShowsTheBetBeforeAndAfterItsDraw) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    const long long issue = fake.game().nextIssue();
    // Every one of the 28 stakes is 50, so the bet totals 28 × 50 = 1400.
    BetSlip slip = typedSlip(28, {}, issue);
    for (auto& stake : slip.stakes) stake = 50;
    slip.total = "1400";
    ASSERT_TRUE(adapter.submit(http, site, slip).requestMade);
    RecordResult pending = adapter.betRecord(http, site);
    EXPECT_EQ(pending.record.issue, std::to_string(issue));
    EXPECT_EQ(pending.record.bet, "1400");
    // Before its draw the record shows won "0" and status "-".
    EXPECT_EQ(pending.record.won, "0");
    EXPECT_EQ(pending.record.status, "-");
    EXPECT_EQ(fake.site().requests().back().target, folder() + "/my.php");

    // After a 60-second advance, the bet's issue is the newest draw. Won must then equal the
    // fake's payout for a 50 stake on that result.
    fake.game().advance(60);
    const FakeDraw drawn = fake.game().newest();
    ASSERT_EQ(drawn.issue, issue);
    RecordResult settled = adapter.betRecord(http, site);
    EXPECT_EQ(settled.record.issue, std::to_string(issue));
    EXPECT_EQ(settled.record.won, std::to_string(FakeGame::payout(50, drawn.result)));
}

TEST_P(JuXiangYouSiteTest, LoginOfAGameHostGoesToItsOldHost) {
    // Both host names end in .localhost, so both reach the same fake port. The login POST goes to
    // the "old" name while the game page keeps `site.host`.
    site.host = "www.game.site.localhost:" + std::to_string(fake.site().port());
    LoginResult result = logIn();
    EXPECT_EQ(result.outcome, LoginResult::Outcome::Success);
    auto sent = fake.site().requests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].target, "/login.php?act=loginDo");
    EXPECT_EQ(sent[0].header("Host"),
              "www.old.site.localhost:" + std::to_string(fake.site().port()));
    EXPECT_EQ(sent[1].target, "/luck28/index.php");
    EXPECT_EQ(sent[1].header("Host"), site.host);
}

TEST_P(JuXiangYouSiteTest, SessionEndedByTheSiteGivesNoBalanceNorRecord) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    // Once the fake has ended every session, the adapter must report neither a balance nor a
    // record.
    fake.sessions().endAll();
    expectSessionGone();  // the site answers with its login page
}

INSTANTIATE_TEST_SUITE_P(Games, JuXiangYouSiteTest,
                         inBothLayouts(JuXiangYouGame{"jxypc28", "Luck28", "/luck28"},
                                       JuXiangYouGame{"jxyfk28", "Speed28", "/speed28"}),
                         liveGameName<JuXiangYouGame>);

// Pages answered without a server.
class JuXiangYouPages : public ::testing::Test {
  protected:
    SiteContext site = contextFor("jxypc28", "Luck28", "www.GameSite.example:8080");
    SiteAdapter& adapter = *siteAdapterFor("jxypc28");
};

TEST_F(JuXiangYouPages, LoginGoesToTheOldHostAndTheGamePageToSiteHost) {
    RecordedHttp http;
    http.answer("http://www.GameSite.example:8080/luck28/index.php",
                utf8ToGbk("<div class=\"userinfo\">ID:555<span>|</span></div>"));
    // The account, password and captcha are "a@b", "x" and "c". The member id is read between
    // "ID:" and the next "<", giving 555.
    LoginResult result = adapter.login(http, site, {"a@b", "x", "c"});
    EXPECT_EQ(result.outcome, LoginResult::Outcome::Success);
    EXPECT_EQ(result.userId, "555");
    ASSERT_EQ(http.calls.size(), 2u);
    EXPECT_EQ(http.calls[0].url, "http://www.oldSite.example:8080/login.php?act=loginDo");
    EXPECT_EQ(http.calls[0].method, HttpMethod::Post);
    EXPECT_TRUE(
        matches(http.calls[0].body,
                "tbUserAccount=a%40b&tbUserPwd=x&isChkCode=1&tbUserCode=c&key=0\\.[0-9]{17}"));
}

TEST_F(JuXiangYouPages, MemberLineWithoutANumberFails) {
    // An id of zero, a non-numeric id, and a page with no id line at all must each fail.
    for (const char* line : {"ID:0<", "ID:abc<", "<p>请登录</p>"}) {
        RecordedHttp http;
        http.answer("http://www.GameSite.example:8080/luck28/index.php", line);
        EXPECT_EQ(adapter.login(http, site, {"a", "b", "c"}).outcome, LoginResult::Outcome::Failure)
            << line;
    }
}

TEST_F(JuXiangYouPages, OnlyTheDigitPicturesOfTheTableCount) {
    // Sum and shape pictures of the game's folder in any case, and "/num" links before the
    // table, are no digits.
    RecordedHttp http;
    http.answer("http://www.GameSite.example:8080/luck28/index.php?p=1",
                utf8ToGbk("<a href=\"/luck28/numbertrend.php\">走势</a><span class=\"udou-color\">"
                          "12,345,678</span><table class=\"tablebox\"><tr><td>"
                          "<img src=\"/LUCK28/NUMD5.gif\"/><img src=\"/i/num0.gif\"/>"
                          "<img src=\"/i/num2.gif\"/><img src=\"/luck28/numq1.gif\"/>"
                          "<img src=\"/i/num9.gif\"/><img src=\"/Luck28/numj2.gif\"/></td>"
                          "<td><a href=\"/luck28/list.php?a=777\">详情</a></td></tr></table>"));
    // Commas are dropped from the balance, so 12,345,678 becomes 12345678. Only num0, num2 and
    // num9 in the table are digits, giving "029" with sum 0+2+9 = 11. The issue comes from
    // `list.php?a=777`, so the result is 777|029|11/.
    PollResult poll = adapter.poll(http, site);
    EXPECT_EQ(poll.balance, "12345678");
    ASSERT_TRUE(poll.newest);
    EXPECT_EQ(poll.newest->handOver(), "777|029|11/");
}

// The cells make the rows: a page without the "tablebox" the rows follow is read from its
// start, and a page without the cells has no row, whatever table it shows.
TEST_F(JuXiangYouPages, RecordRowsAreTheirCellsWhereverTheyStand) {
    // Cells are found by class: a1 holds the issue, a4 the bet and a5 the amount won. Commas are
    // stripped and the span inside a5 is skipped, so 1,000 and 2,000 become 1000 and 2000.
    RecordedHttp http;
    http.answer("http://www.GameSite.example:8080/luck28/my.php",
                utf8ToGbk("<ul class=\"bets\"><li class=\"a1\">100060</li><li class=\"a4\">1,000"
                          "</li><li class=\"a5\"><span>2,000</span></li></ul>"));
    RecordResult read = adapter.betRecord(http, site);
    EXPECT_TRUE(read.listed);
    EXPECT_EQ(read.record.issue, "100060");
    EXPECT_EQ(read.record.bet, "1000");
    EXPECT_EQ(read.record.won, "2000");

    // Here only the a1 cell is present and the second cell has no class, so no row is listed even
    // though the table is there.
    http.answer("http://www.GameSite.example:8080/luck28/my.php",
                utf8ToGbk("<table class=\"tablebox\"><tr><td class='a1'>100060</td><td>1,000</td>"
                          "</tr></table>"));
    read = adapter.betRecord(http, site);
    EXPECT_FALSE(read.listed);
    expectNoRecord(read.record);
}

TEST_F(JuXiangYouPages, BrokenPagesGiveNoRowsAndNeverHang) {
    // The inputs are a history page cut mid-picture, markers with no ends, 4096 random bytes, and
    // a marker followed by random bytes.
    const std::string pages[] = {
        "<table class=\"tablebox\"><tr><td><img src=\"/i/num1.gif\"/><img src=\"/i/num",
        "tablebox>/num/num/num/num",  // markers without their ends
        randomBytes(4096, 5),
        "tablebox>" + randomBytes(4096, 6) + "/num",
    };
    for (const std::string& text : pages) {
        // Every URL gets the same text, so history, poll, countdown and record all parse each
        // broken page, and each must return empty results.
        SameAnswerHttp any(text);
        EXPECT_TRUE(adapter.historyPage(any, site, 1).draws.empty());
        EXPECT_FALSE(adapter.poll(any, site).newest);
        EXPECT_EQ(adapter.countdown(any, site).seconds, "");
        EXPECT_EQ(adapter.betRecord(any, site).record.bet, "");
    }
}

}  // namespace
}  // namespace brennix::test
