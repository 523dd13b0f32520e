/*
 * Tests the BiTeBa adapter: live cases against BiTeBaFake for three games in both layouts, then
 * RecordedSiteTest cases that answer hand-written game info as base64 of GBK text. Game info is
 * "@"-separated: a gameinf tag, the seconds left, then pairs of an issue object and its three
 * digits. A page ends at a "pageinf" issue, and the first and unnumbered pages carry header blocks
 * before the rows. Login posts a GBK-escaped form with a captcha, and a bet reads its bet page for
 * mode and list values before posting.
 */
#include "fakesites/BiTeBaFake.h"
#include "sites/RecordedHttp.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteTestKit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace brennix {
namespace {

using test::base64Encode;
using test::BiTeBaFake;
using test::handOverOf;
using test::slipOf;
using ::testing::ElementsAre;
using ::testing::MatchesRegex;

using Game = test::SiteGame;

class BiTeBaTest : public test::LiveGameTest<BiTeBaFake> {
  protected:
    const std::string game = "/game/" + code();
};

TEST_P(BiTeBaTest, LoginSendsTheGbkButtonFieldAndReadsTheId) {
    LoginResult result = adapter.login(http, site, goodLogin(http));
    EXPECT_EQ(result.outcome, LoginResult::Outcome::Success);
    EXPECT_EQ(result.userId, BiTeBaFake::kUserId);
    // Exactly two requests: the login POST, then the account page that gives the id.
    EXPECT_THAT(paths(), ElementsAre("POST /login.php?act=login", "GET /useraccount.php"));
    const auto post = fake.site().requestsTo("/login.php").at(0);
    EXPECT_EQ(post.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(post.header("Referer"), fake.site().url("/login.php?act=login"));
    // The captcha is whatever the fake showed, and the button field goes out with its GBK name
    // escaped and an empty value.
    EXPECT_EQ(post.body, "tbUserAccount=bit%40bar.cn&tbUserPwd=b%26t%3D97%2B%25%B0%C9&tbSafeCode=" +
                             fake.sessions().shownCaptcha() + "&%B5%C7%C2%BD=");
}

TEST_P(BiTeBaTest, WrongPasswordOrCaptchaFails) {
    // Each pass spoils one field through a member pointer, so a wrong password and a wrong captcha
    // are each shown to fail alone.
    for (auto field : {&LoginInput::password, &LoginInput::captcha}) {
        LoginInput wrong = goodLogin(http);
        wrong.*field += "x";
        LoginResult result = adapter.login(http, site, wrong);
        EXPECT_EQ(result.outcome, LoginResult::Outcome::Failure);
    }
}

TEST_P(BiTeBaTest, HistoryPagesGiveTheFakesDrawsNewestFirst) {
    logInAndClear();
    std::vector<std::string> read;
    for (int page = 1; page <= 3; ++page)
        for (const SiteDraw& d : adapter.historyPage(http, site, page).draws)
            read.push_back(d.handOver());
    std::vector<std::string> expected;
    for (const auto& d : fake.game().draws()) expected.push_back(handOverOf(d));
    EXPECT_EQ(read, expected);
    EXPECT_EQ(fake.site().requests().at(0).target, game + "/getgameinfo.php?p=1");
    // Pages 1 to 3 together hold all of the fake's draws, newest first, so page 4 is empty.
    EXPECT_TRUE(adapter.historyPage(http, site, 4).draws.empty());
}

TEST_P(BiTeBaTest, PollGivesBalanceAndTheNewestDrawAfterTheHeaderBlocks) {
    logInAndClear();
    PollResult result = adapter.poll(http, site);
    EXPECT_TRUE(result.balanceRead);
    EXPECT_EQ(result.balance, std::to_string(fake.game().balance()));
    ASSERT_TRUE(result.newest);
    EXPECT_EQ(result.newest->handOver(), handOverOf(fake.game().newest()));
    EXPECT_THAT(paths(), ElementsAre("GET /useraccount.php", "GET " + game + "/getgameinfo.php"));
}

TEST_P(BiTeBaTest, CountdownGivesTheSecondsLeft) {
    logInAndClear();
    EXPECT_EQ(adapter.countdown(http, site).seconds, std::to_string(fake.game().secondsLeft()));
}

TEST_P(BiTeBaTest, BetSendsTheModeAndListValuesOfTheBetPage) {
    logInAndClear();
    const std::string issue = std::to_string(fake.game().nextIssue());
    const long long balance = fake.game().balance();
    BetSlip slip = slipOf(issue, {{3, 1000}, {13, 250000}, {14, 60}, {27, 9}});
    EXPECT_TRUE(adapter.submit(http, site, slip).requestMade);
    EXPECT_THAT(paths(),
                ElementsAre("GET " + game + "/getinser.php?g=" + issue,
                            "POST " + game + "/insert.php?gameno=" + issue + "&act=invest"));
    const auto post = fake.site().requestsTo(game + "/insert.php").at(0);
    // Stakes total 1000 + 250000 + 60 + 9 = 251069, sent as tbTotalG1 with its thousands comma
    // escaped; umod and list5 come from the bet page, and ".*" skips the middle boxes.
    EXPECT_THAT(post.body, MatchesRegex("umod=4&list5=" + BiTeBaFake::listValue(issue) +
                                        "&tbTotalG1=251%2C069&tbNum0=&tbNum1=&tbNum2=&tbChk3=on"
                                        "&tbNum3=1000&tbNum4=.*&tbChk27=on&tbNum27=9"));
    EXPECT_EQ(BiTeBaFake::stakesOf(post.body), slip.stakes);
    EXPECT_EQ(fake.game().balance(), balance - 251069);

    RecordResult pending = adapter.betRecord(http, site);
    EXPECT_EQ(pending.record.issue, issue);
    EXPECT_EQ(pending.record.bet, "251069");
    // Sixty seconds on settles the bet; the stake and issue stay, and the amount won is filled.
    fake.game().advance(60);
    RecordResult settled = adapter.betRecord(http, site);
    EXPECT_EQ(settled.record.issue, issue);
    EXPECT_EQ(settled.record.bet, "251069");
    EXPECT_EQ(settled.record.won, std::to_string(fake.game().lastBet().won));
    EXPECT_EQ(settled.record.status, "-");
}

TEST_P(BiTeBaTest, AnEndedSessionGivesNothing) {
    logInAndClear();
    // After the fake ends its sessions, every call must come back empty.
    fake.endSessions();
    expectSessionGone();
    EXPECT_EQ(adapter.countdown(http, site).seconds, "");
}

INSTANTIATE_TEST_SUITE_P(Games, BiTeBaTest,
                         test::inBothLayouts(Game{"btbxy28", "luck"}, Game{"btbkx28", "jj28"},
                                             Game{"btbkl28", "bb28"}),
                         test::liveGameName<Game>);

// Recorded pages.

class BiTeBaRecorded : public test::RecordedSiteTest {
  protected:
    BiTeBaRecorded() : RecordedSiteTest("btbkx28", "jj28", "bt.example.com") {}

    // Answers game info the way the site sends it: GBK text, base64-encoded.
    void answerInfo(const std::string& query, const std::string& text) {
        http.answer("http://bt.example.com/game/jj28/getgameinfo.php" + query,
                    base64Encode(utf8ToGbk(text)));
    }
};

TEST_F(BiTeBaRecorded, PageinfEndsThePage) {
    answerInfo("?p=2",
               "gameinf@20@301@{\"I\":\"300\"}@1+2+3@{\"I\":\"299\"}@4+5+6@"
               "{\"I\":\"pageinf\"}@7+7+7@{\"I\":\"298\"}@0+0+0@");
    // The row after the pageinf issue is dropped, leaving 300 (1+2+3=6) and 299 (4+5+6=15).
    HistoryPage page = adapter.historyPage(http, site, 2);
    ASSERT_EQ(page.draws.size(), 2u);
    EXPECT_EQ(page.draws[0].handOver(), "300|123|6/");
    EXPECT_EQ(page.draws[1].handOver(), "299|456|15/");
}

TEST_F(BiTeBaRecorded, FirstPageStartsAfterItsFifthHeaderBlock) {
    // Five header blocks precede the first page's rows.
    const std::string header = "gameinf@20@302@-@{\"I\":\"302\"}@-@{\"I\":\"301\"}@-@a@-@b@-@";
    const std::string rows = "{\"I\":\"300\",\"T\":\"x\"}@9+1+5@{\"I\":\"pageinf\"}";
    answerInfo("?p=1", header + rows);
    HistoryPage page = adapter.historyPage(http, site, 1);
    ASSERT_EQ(page.draws.size(), 1u);
    EXPECT_EQ(page.draws[0].handOver(), "300|915|15/");
    // The last character is the third digit, whatever stands between.
    answerInfo("?p=2", "gameinf@@{\"I\":\"12\"}@7,8, 9@");
    EXPECT_EQ(adapter.historyPage(http, site, 2).draws.at(0).handOver(), "12|789|24/");
}

TEST_F(BiTeBaRecorded, CountdownAndPollReadTheUnnumberedGameInfo) {
    answerInfo("", "gameinf@37@302@-@{\"I\":\"302\"}@-@{\"I\":\"301\"}@-@{\"I\":\"300\"}@3+3+4@");
    http.answer("http://bt.example.com/useraccount.php",
                utf8ToGbk("<font class=i_b>1,000,001</font>"));
    EXPECT_EQ(adapter.countdown(http, site).seconds, "37");
    PollResult poll = adapter.poll(http, site);
    EXPECT_EQ(poll.balance, "1000001");
    ASSERT_TRUE(poll.newest);
    EXPECT_EQ(poll.newest->handOver(), "300|334|10/");
}

TEST_F(BiTeBaRecorded, BrokenBase64AndRandomBytesGiveNothing) {
    std::string noise;
    // Fixed bytes from (i*613+3)%256 cover all 256 values, so the run repeats exactly.
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 613 + 3) % 256);
    const std::string good = base64Encode("gameinf@9@1@{\"I\":\"5\"}@1+2+3@{\"I\":\"4\"}@4+4+4@");
    // Cut short, the page keeps exactly its whole rows.
    const std::vector<std::pair<std::string, std::size_t>> answers = {
        {noise, 0}, {good.substr(0, 27), 0}, {good.substr(0, 40), 1}, {good, 2}};
    for (const auto& [answer, wholeRows] : answers) {
        http.answer("http://bt.example.com/game/jj28/getgameinfo.php?p=2", answer);
        http.answer("http://bt.example.com/game/jj28/getgameinfo.php", answer);
        HistoryPage page = adapter.historyPage(http, site, 2);
        ASSERT_EQ(page.draws.size(), wholeRows) << answer;
        if (wholeRows > 0) {
            EXPECT_EQ(page.draws[0].handOver(), "5|123|6/");
        }
        // Countdown is run on each answer only to show that it copes.
        adapter.countdown(http, site);
    }
    http.answer("http://bt.example.com/useraccount.php", noise);
    http.answer("http://bt.example.com/game/jj28/mylist.php", noise);
    EXPECT_FALSE(adapter.poll(http, site).balanceRead);
    EXPECT_EQ(adapter.betRecord(http, site).record.issue, "");
}

TEST_F(BiTeBaRecorded, FailedRequestsAreReportedAndABetNotSentSaysSo) {
    expectFailedRequestsReported();
}

TEST_F(BiTeBaRecorded, ABetPageWithoutItsValuesIsNotPosted) {
    const SubmitResult result = adapter.submit(http, site, slipOf("88", {{0, 1}}));
    // The bet page gives no values, so the only call is for that page.
    ASSERT_EQ(http.calls.size(), 1u);  // the bet page only
    EXPECT_EQ(http.calls[0].url.find("act=invest"), std::string::npos);
    EXPECT_FALSE(result.requestMade);
    EXPECT_FALSE(result.error.empty());
}

}  // namespace
}  // namespace brennix
