/*
 * Runs the DeSheng adapter against a fake site, for five games in both page layouts, and then
 * against canned pages with no server behind them. The live tests cover login, history pages,
 * polling, countdown, bet submission and the bet record. They check both what the adapter returns
 * and the exact requests the fake received. The tests drive the fake's clock, balance and sessions
 * to set up each case. The canned-page tests feed redesigned, truncated or random pages, and
 * failed requests, and expect empty results that still come back.
 */
#include "fakesites/DeShengFake.h"
#include "sites/RecordedHttp.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteTestSupport.h"
#include "sites/SiteText.h"

#include <gtest/gtest.h>

namespace brennix::test {
namespace {

using DeShengSiteTest = LiveGameTest<DeShengFake>;

TEST_P(DeShengSiteTest, LoginSendsTheFormAndReadsTheMemberId) {
    // For this site, the page asked after the login form is /default.php.
    expectSGameLogin(fake, logIn(), "/default.php");
}

TEST_P(DeShengSiteTest, WrongPasswordOrCaptchaFails) {
    EXPECT_EQ(logIn("wrong").outcome, LoginResult::Outcome::Failure);
    // Starting from the good input and appending "x" makes only the captcha wrong.
    LoginInput wrong = goodLogin(http);
    wrong.captcha += "x";
    LoginResult badCaptcha = adapter.login(http, site, wrong);
    EXPECT_EQ(badCaptcha.outcome, LoginResult::Outcome::Failure);
    EXPECT_TRUE(badCaptcha.userId.empty());
    // A refused login must stop before the member page is asked.
    EXPECT_TRUE(fake.site().requestsTo("/default.php").empty());  // no member page asked
}

TEST_P(DeShengSiteTest, HistoryPagesGiveTheDrawsNewestFirst) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    std::vector<SiteDraw> all;
    for (int n = 1; n <= 4; ++n) {
        HistoryPage page = adapter.historyPage(http, site, n);
        EXPECT_TRUE(page.error.empty());
        // The fake holds 60 draws, so pages 1 to 3 give 20 each and page 4 gives none without an
        // error.
        EXPECT_EQ(page.draws.size(), n <= 3 ? 20u : 0u) << "page " << n;
        all.insert(all.end(), page.draws.begin(), page.draws.end());
    }
    // The 60 draws, joined in page order, must equal the fake's draws as 28-result draws.
    EXPECT_EQ(handOvers(all), handOvers(fake.game().draws(), 28));
    auto sent = fake.site().requestsTo("/sgame.php");
    ASSERT_EQ(sent.size(), 4u);
    // Each history request names the page and ends with t= followed by "0." and exactly 17 digits.
    EXPECT_TRUE(matches(sent[1].target, "/sgame\\.php\\?act=" + code() + "&page=2&t=0\\.[0-9]{17}"))
        << sent[1].target;
}

TEST_P(DeShengSiteTest, PollGivesBalanceAndNewestDraw) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    fake.game().setBalance(1234567);
    PollResult poll = adapter.poll(http, site);
    EXPECT_TRUE(poll.balanceRead);
    // The balance comes back as the digits of the fake's value, unformatted.
    EXPECT_EQ(poll.balance, "1234567");
    ASSERT_TRUE(poll.newest);
    EXPECT_EQ(poll.newest->handOver(), siteDrawOf(fake.game().newest(), 28).handOver());
    // The first game page asked by a poll carries only the game code, with no page number.
    EXPECT_EQ(fake.site().requestsTo("/sgame.php").at(0).target, "/sgame.php?act=" + code());
    EXPECT_EQ(fake.game().secondsLeft(), 52);  // the coin page moved the clock
}

// With no login the balance read fails, and the poll asks no game page afterwards.
TEST_P(DeShengSiteTest, LoggedOutPollEndsAtTheBalance) {
    PollResult poll = adapter.poll(http, site);
    EXPECT_FALSE(poll.balanceRead);
    EXPECT_FALSE(poll.newest);
    EXPECT_TRUE(fake.site().requestsTo("/sgame.php").empty());
}

TEST_P(DeShengSiteTest, CountdownReadsTheSecondsLeft) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    fake.game().advance(17);
    CountdownResult countdown = adapter.countdown(http, site);
    EXPECT_EQ(countdown.seconds, std::to_string(fake.game().secondsLeft()));
    // The fake's round counts down from 60, so advancing 17 seconds leaves 43.
    EXPECT_EQ(countdown.seconds, "43");
}

TEST_P(DeShengSiteTest, SubmissionSendsThePressListAndIsRecorded) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    const long long issue = fake.game().nextIssue();
    const long long before = fake.game().balance();
    BetSlip slip = typedSlip(28, {{0, "5"}, {13, "10.9"}, {14, "1000"}, {27, "3"}}, issue);
    SubmitResult result = adapter.submit(http, site, slip);
    EXPECT_TRUE(result.requestMade);
    auto sent = fake.site().requestsTo("/sgameservice.php");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(matches(sent[0].target, "/sgameservice\\.php\\?t=0\\.[0-9]{17}")) << sent[0].target;
    // The press field has 28 slots, each followed by an encoded comma (%2C). Slot 0 holds 5, slots
    // 1 to 12 are empty, 13 holds 10, 14 holds 1000, 15 to 26 are empty and 27 holds 3.
    std::string press = "5%2C";
    for (int n = 1; n < 13; ++n) press += "%2C";
    press += "10%2C1000%2C";  // 10.9 goes as the whole stake 10
    for (int n = 15; n < 27; ++n) press += "%2C";
    press += "3%2C";
    EXPECT_EQ(sent[0].body, "act=savepress&gtype=" + code() + "&no=" + std::to_string(issue) +
                                "&press=" + press + "&total=1018");
    ASSERT_NO_FATAL_FAILURE(expectOneBetTaken(fake, slip));
    EXPECT_EQ(fake.game().balance(), before - 1018);
}

TEST_P(DeShengSiteTest, RecordShowsTheBetBeforeAndAfterItsDraw) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    const long long issue = fake.game().nextIssue();
    BetSlip slip = typedSlip(28, {}, issue);
    // A stake of 100 on each of the 28 results, so exactly one stake wins whatever is drawn.
    for (int n = 0; n < 28; ++n) slip.stakes[static_cast<std::size_t>(n)] = 100;
    slip.total = "2800";
    ASSERT_TRUE(adapter.submit(http, site, slip).requestMade);

    RecordResult pending = adapter.betRecord(http, site);
    EXPECT_EQ(pending.record.issue, std::to_string(issue));
    EXPECT_EQ(pending.record.bet, "2800");
    EXPECT_EQ(pending.record.won, "0");
    // Before the draw, the record shows the issue with a win of "0" and the status "-".
    EXPECT_EQ(pending.record.status, "-");
    EXPECT_EQ(fake.site().requestsTo("/sgamerecord.php").at(0).target,
              "/sgamerecord.php?act=" + code());

    // A full 60-second round draws the issue the bet was for.
    fake.game().advance(60);
    const FakeDraw drawn = fake.game().newest();
    ASSERT_EQ(drawn.issue, issue);
    RecordResult settled = adapter.betRecord(http, site);
    EXPECT_EQ(settled.record.issue, std::to_string(issue));
    EXPECT_EQ(settled.record.bet, "2800");
    // Only the winning stake of 100 pays, so the win equals the payout of 100 on the drawn result.
    EXPECT_EQ(settled.record.won, std::to_string(FakeGame::payout(100, drawn.result)));
}

TEST_P(DeShengSiteTest, SessionEndedByTheSiteGivesNoBalanceNorRecord) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    fake.sessions().endAll();
    expectSessionGone();  // the site answers with its login page
}

// Five games, each with its own game id and code, and each run in both layouts.
INSTANTIATE_TEST_SUITE_P(Games, DeShengSiteTest,
                         inBothLayouts(SiteGame{"dswjs28", "0"}, SiteGame{"dswhg28", "16"},
                                       SiteGame{"dswdd28", "3"}, SiteGame{"dswbj28", "4"},
                                       SiteGame{"dswjnd28", "8"}),
                         liveGameName<SiteGame>);

// Pages that are not what the parsers expect, answered without a server.
class DeShengPages : public RecordedSiteTest {
  protected:
    // Pages come from answers registered by URL for game code 4 on the host ds.example. A URL with
    // no answer registered fails.
    DeShengPages() : RecordedSiteTest("dswbj28", "4", "ds.example") {}
};

TEST_F(DeShengPages, RecordPageOfAnotherLayoutGivesEmptyFields) {
    // A redesigned record list: the bet cells lost their class, the detail link stayed.
    http.answer("http://ds.example/sgamerecord.php?act=4",
                utf8ToGbk("<table><tr><td>100060</td><td><span>1,000</span></td>"
                          "<td><span>2,000</span></td><td><a href='x.php?act=4&no=100060'>"
                          "查看</a></td></tr></table>"));
    // Only the detail link still matches. Without the bet cells' class, no field is filled.
    expectNoRecord(adapter.betRecord(http, site).record);
}

TEST_F(DeShengPages, BrokenPagesGiveWhatIsWholeAndNeverHang) {
    // The whole row parses as issue 100001 with the digits 1, 2 and 3, which sum to 6. That gives
    // the hand-over text "100001|123|6/".
    const std::string row =
        "<tr><td><span class='kjnshow'>1</span><span class='kjnshow'>+</span>"
        "<span class='kjnshow'>2</span><span class='kjnshow'>+</span>"
        "<span class='kjnshow'>3</span></td><td><a class='scur_100001'>x</a></td></tr>";
    // Each case pairs a page with the number of whole rows expected from it. Random pages use
    // seeds 1 and 2, and the second of them ends with a bare marker.
    const struct {
        std::string page;
        std::size_t rows;
    } cases[] = {
        {row + row.substr(0, 60), 1},                      // cut short inside the second row
        {"<b class='kjnshow'" + std::string(50, 'x'), 0},  // the marker without its cell
        {randomBytes(4096, 1), 0},
        {randomBytes(4096, 2) + "'kjnshow'", 0},
    };
    for (const auto& c : cases) {
        // Every URL gets this same page, so poll, countdown and record parse it as well.
        SameAnswerHttp any(c.page);
        HistoryPage history = adapter.historyPage(any, site, 1);
        EXPECT_EQ(history.draws.size(), c.rows);
        for (const auto& d : history.draws) EXPECT_EQ(d.handOver(), "100001|123|6/");
        PollResult poll = adapter.poll(any, site);
        EXPECT_FALSE(poll.balanceRead);
        EXPECT_EQ(adapter.countdown(any, site).seconds, "");
        EXPECT_EQ(adapter.betRecord(any, site).record.issue, "");
    }
}

TEST_F(DeShengPages, FailedRequestsGiveEmptyValuesAndTheirError) {
    // No answers are registered here, so every request fails.
    PollResult poll = adapter.poll(http, site);
    EXPECT_FALSE(poll.balanceRead);
    EXPECT_FALSE(poll.error.empty());
    BetSlip slip = typedSlip(28, {{3, "10"}}, 100);
    SubmitResult submitted = adapter.submit(http, site, slip);
    EXPECT_FALSE(submitted.requestMade);
    EXPECT_FALSE(submitted.error.empty());
    LoginResult login = adapter.login(http, site, {"a", "secret-pass", "1"});
    EXPECT_EQ(login.outcome, LoginResult::Outcome::Failure);
    // The login error text must not contain the password that was sent.
    EXPECT_EQ(login.error.find("secret-pass"), std::string::npos);
}

}  // namespace
}  // namespace brennix::test
