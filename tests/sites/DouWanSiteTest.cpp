/*
 * Runs the DouWan adapter against a fake site, for six games in both layouts: five with 28 results
 * and one with 10. It checks login, history, polling, countdown, submission and the record,
 * including the exact request targets and bodies. Two sender fixtures compare how stakes are
 * written in a form for a 28-result game and for the 10-result game. Canned-page tests, run with
 * no server, check how 10-game rows and records are read, and that redesigned, truncated or random
 * pages give empty results without hanging.
 */
#include "fakesites/DouWanFake.h"
#include "sites/RecordedHttp.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteTestSupport.h"

#include <gtest/gtest.h>

namespace brennix::test {
namespace {

// One game under test. variant is its number of results, 28 or 10, and it is passed on to build
// slips and expected draws.
struct DouWanGame {
    const char* gameId;
    const char* code;
    int variant;
};

class DouWanSiteTest : public LiveGameTest<DouWanFake, DouWanGame> {
  protected:
    int variant() const { return game().variant; }
};

TEST_P(DouWanSiteTest, LoginSendsTheFormAndReadsTheIdOfTheHomePage) {
    // For this site, the page read after the login form is /index.php.
    expectSGameLogin(fake, logIn(), "/index.php");
}

TEST_P(DouWanSiteTest, WrongPasswordOrCaptchaFails) {
    // The '&' in the wrong password has to survive form encoding for the fake to compare it.
    LoginResult wrongPassword = logIn("p&ss");
    EXPECT_EQ(wrongPassword.outcome, LoginResult::Outcome::Failure);
    EXPECT_TRUE(wrongPassword.userId.empty());
    EXPECT_EQ(fake.site().requestsTo("/index.php").size(), 1u);  // the home page tells
    LoginInput wrong = goodLogin(http);  // a new picture; the requests before it are forgotten
    wrong.captcha += "x";
    LoginResult wrongCaptcha = adapter.login(http, site, wrong);
    EXPECT_EQ(wrongCaptcha.outcome, LoginResult::Outcome::Failure);
    // The requests were forgotten at the new picture, so this one request belongs to the
    // wrong-captcha login. Both failures are therefore found on the home page.
    EXPECT_EQ(fake.site().requestsTo("/index.php").size(), 1u);
}

TEST_P(DouWanSiteTest, HistoryPagesGiveTheDrawsNewestFirst) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    std::vector<SiteDraw> all;
    for (int n = 1; n <= 4; ++n) {
        HistoryPage page = adapter.historyPage(http, site, n);
        EXPECT_EQ(page.draws.size(), n <= 3 ? 20u : 0u) << "page " << n;
        all.insert(all.end(), page.draws.begin(), page.draws.end());
    }
    EXPECT_EQ(handOvers(all), handOvers(fake.game().draws(), variant()));
    // The third history request carries page=3 and no t value, unlike the DeSheng game pages.
    EXPECT_EQ(fake.site().requestsTo("/sgame.php").at(2).target,
              "/sgame.php?act=" + code() + "&page=3");
}

TEST_P(DouWanSiteTest, PollGivesBalanceAndNewestDraw) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    fake.game().setBalance(98765432);
    PollResult poll = adapter.poll(http, site);
    EXPECT_TRUE(poll.balanceRead);
    EXPECT_EQ(poll.balance, "98765432");
    ASSERT_TRUE(poll.newest);
    EXPECT_EQ(poll.newest->handOver(), siteDrawOf(fake.game().newest(), variant()).handOver());
    // The poll's first game page carries page=1, while the countdown's request at 311 carries no
    // page number.
    EXPECT_EQ(fake.site().requestsTo("/sgame.php").at(0).target,
              "/sgame.php?act=" + code() + "&page=1");
    EXPECT_EQ(fake.game().secondsLeft(), 52);
}

TEST_P(DouWanSiteTest, ZeroBalanceIsShownAndTheDrawStillRead) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    fake.game().setBalance(0);
    PollResult poll = adapter.poll(http, site);
    // A balance of "0" still counts as read, and the poll goes on to read the newest draw.
    EXPECT_TRUE(poll.balanceRead);
    EXPECT_EQ(poll.balance, "0");
    EXPECT_TRUE(poll.newest);
}

TEST_P(DouWanSiteTest, CountdownReadsTheSecondsLeft) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    fake.game().advance(31);
    // The round counts down from 60, so advancing 31 seconds leaves 29.
    EXPECT_EQ(adapter.countdown(http, site).seconds, "29");
    EXPECT_EQ(fake.site().requestsTo("/sgame.php").at(0).target, "/sgame.php?act=" + code());
}

TEST_P(DouWanSiteTest, SubmissionIsRecordedAndSettled) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    const long long issue = fake.game().nextIssue();
    const long long before = fake.game().balance();
    BetSlip slip = typedSlip(variant(), {{1, "200"}, {5, "1000"}, {10, "37"}}, issue);
    ASSERT_TRUE(adapter.submit(http, site, slip).requestMade);
    ASSERT_NO_FATAL_FAILURE(expectOneBetTaken(fake, slip));
    EXPECT_EQ(fake.bets().at(0).issue, std::to_string(issue));
    // The expected total is the sum of the three typed stakes.
    const long long total = slip.stakes[1] + slip.stakes[5] + slip.stakes[10];
    EXPECT_EQ(fake.game().balance(), before - total);

    RecordResult pending = adapter.betRecord(http, site);
    EXPECT_EQ(pending.record.issue, std::to_string(issue));
    EXPECT_EQ(pending.record.bet, std::to_string(total));
    EXPECT_EQ(pending.record.status, "-");
    // The record page is asked with the game code and sid=3.
    EXPECT_EQ(fake.site().requestsTo("/sgamerecord.php").at(0).target,
              "/sgamerecord.php?act=" + code() + "&sid=3");

    fake.game().advance(60);
    const FakeDraw drawn = fake.game().newest();
    RecordResult settled = adapter.betRecord(http, site);
    EXPECT_EQ(settled.record.issue, std::to_string(issue));
    // The win is the payout of the stake placed on the drawn result.
    EXPECT_EQ(settled.record.won,
              std::to_string(FakeGame::payout(slip.stakes[static_cast<std::size_t>(drawn.result)],
                                              drawn.result)));
}

TEST_P(DouWanSiteTest, SessionEndedByTheSiteGivesNoBalanceNorRecord) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    fake.sessions().endAll();
    expectSessionGone();  // the site answers with its login page
}

// Six games in both layouts. The last one has 10 results and game code 15.
INSTANTIATE_TEST_SUITE_P(
    Games, DouWanSiteTest,
    inBothLayouts(DouWanGame{"douwandd28", "3", 28}, DouWanGame{"douwanbj28", "4", 28},
                  DouWanGame{"douwanjnd28", "8", 28}, DouWanGame{"douwanhg28", "18", 28},
                  DouWanGame{"douwanjs28", "0", 28}, DouWanGame{"douwanjs10", "15", 10}),
    liveGameName<DouWanGame>);

// The two senders, against one fake each.
class DouWanTwentyEightSender : public LiveLayoutTest<DouWanFake> {
  protected:
    DouWanTwentyEightSender() : LiveLayoutTest("douwanjnd28", "8", "8") {}
};
class DouWanTenSender : public LiveLayoutTest<DouWanFake> {
  protected:
    DouWanTenSender() : LiveLayoutTest("douwanjs10", "15", "15") {}
};

// The 28-result sender cuts 10.9 down to 10, so the total is 10 + 5 = 15. The t value has 17
// digits after "0.".
TEST_P(DouWanTwentyEightSender, SendsWholeStakes) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    const long long issue = fake.game().nextIssue();
    BetSlip slip = typedSlip(28, {{0, "10.9"}, {27, "5"}}, issue);
    ASSERT_TRUE(adapter.submit(http, site, slip).requestMade);
    auto sent = fake.site().requestsTo("/sgameservice.php");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(matches(sent[0].target, "/sgameservice\\.php\\?t=0\\.[0-9]{17}")) << sent[0].target;
    std::string press = "10%2C";
    for (int n = 1; n < 27; ++n) press += "%2C";
    press += "5%2C";
    EXPECT_EQ(sent[0].body, "act=savepress&gtype=8&no=" + std::to_string(issue) +
                                "&press=" + press + "&total=15");
    EXPECT_TRUE(fake.bets().at(0).accepted);
}

// The 10-result sender keeps "10.9" as typed and sends the slip's total text, 10.9 + 300 + 7 =
// 317.9. Its t value has 16 digits.
TEST_P(DouWanTenSender, SendsTheBoxesAsTyped) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    const long long issue = fake.game().nextIssue();
    BetSlip slip = typedSlip(10, {{1, "10.9"}, {4, "300"}, {10, "7"}}, issue);
    slip.total = "317.9";  // the board total of the typed boxes
    ASSERT_TRUE(adapter.submit(http, site, slip).requestMade);
    auto sent = fake.site().requestsTo("/sgameservice.php");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(matches(sent[0].target, "/sgameservice\\.php\\?t=0\\.[0-9]{16}")) << sent[0].target;
    EXPECT_EQ(sent[0].body, "act=savepress&gtype=15&no=" + std::to_string(issue) +
                                "&press=10.9%2C%2C%2C300%2C%2C%2C%2C%2C%2C7%2C&total=317.9");
    ReceivedBet bet = fake.bets().at(0);
    EXPECT_EQ(bet.items.at(0), "10.9");
    EXPECT_TRUE(bet.accepted);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DouWanTwentyEightSender, ::testing::ValuesIn(kLayouts),
                         layoutTestName);
INSTANTIATE_TEST_SUITE_P(Layouts, DouWanTenSender, ::testing::ValuesIn(kLayouts), layoutTestName);

// Pages answered without a server.
class DouWanPages : public ::testing::Test {
  protected:
    // A single adapter reads both the 28-result context and the 10-result context, both on the
    // host dw.example.
    SiteAdapter& adapter = *siteAdapterFor("douwanjs10");
    SiteContext ten = contextFor("douwanjs10", "15", "dw.example");
    SiteContext dd = contextFor("douwandd28", "3", "dw.example");
};

TEST_F(DouWanPages, TenGameRowsHaveNoDigitsAndTheResultAsSum) {
    RecordedHttp http;
    http.answer("http://dw.example/sgame.php?act=15&page=1",
                utf8ToGbk("<tr><td>2001</td><td><em class='regular10'>10</em></td>"
                          "<td><span class='state_2001'>已开</span></td></tr>"
                          "<tr><td>2000</td><td><em class='regular03'>3</em></td>"
                          "<td><span class='state_2000'>已开</span></td></tr>"));
    HistoryPage page = adapter.historyPage(http, ten, 1);
    // A 10-game row has no digits field, and the number in the regularNN class is the result. So
    // row 2001 becomes "2001||10/".
    EXPECT_EQ(handOvers(page.draws), (std::vector<std::string>{"2001||10/", "2000||3/"}));
}

TEST_F(DouWanPages, RecordPageOfAnotherLayoutGivesEmptyFields) {
    RecordedHttp http;
    const std::string redesigned = utf8ToGbk(
        "<div class='rec'><span>100060</span><span>1,000</span><span>2,000</span>"
        "<a href='detail.php?act=3&no=100060'>明细</a></div>");
    http.answer("http://dw.example/sgamerecord.php?act=3&sid=3", redesigned);
    http.answer("http://dw.example/sgamerecord.php?act=15&sid=3", redesigned);
    for (const SiteContext& site : {dd, ten}) {
        // The redesigned page is served for both game codes, and neither context finds a record in
        // it.
        expectNoRecord(adapter.betRecord(http, site).record);
    }
}

TEST_F(DouWanPages, TenGameRecordStartsAtItsOwnRowClass) {
    RecordedHttp http;
    http.answer("http://dw.example/sgamerecord.php?act=15&sid=3",
                utf8ToGbk("<p><span>说明</span></p><table><tr class='regular'><td>2002</td>"
                          "<td><span>1,200</span></td><td><span>2,400</span></td>"
                          "<td><a href='d.php?act=15&no=2002'>明细</a></td></tr></table>"));
    // The record row is found by its class 'regular', past the earlier span. Thousands commas are
    // dropped, so "1,200" reads as "1200".
    BetRecord record = adapter.betRecord(http, ten).record;
    EXPECT_EQ(record.issue, "2002");
    EXPECT_EQ(record.bet, "1200");
    EXPECT_EQ(record.won, "2400");
}

TEST_F(DouWanPages, BrokenPagesGiveNoRowsAndNeverHang) {
    // Each page is tried in both contexts. It must give no rows, no newest draw and no record
    // issue, and every call must still return.
    const std::string pages[] = {
        "<i class='kj_1'></i><i class='kj_2'>",  // cut short inside the first row
        "kj_kj_kj_" + std::string(30, '\''),     // markers without rows
        "em class='regular",                     // the "10" marker without its quote
        randomBytes(4096, 3),
        randomBytes(4096, 4) + "kj_",
    };
    for (const std::string& text : pages) {
        SameAnswerHttp any(text);
        for (const SiteContext& site : {dd, ten}) {
            EXPECT_TRUE(adapter.historyPage(any, site, 1).draws.empty());
            EXPECT_FALSE(adapter.poll(any, site).newest);
            EXPECT_EQ(adapter.betRecord(any, site).record.issue, "");
        }
    }
}

TEST_F(DouWanPages, AnEmptyBalanceEndsThePoll) {
    SameAnswerHttp any("<b class=\"coin\"></b>");
    PollResult poll = adapter.poll(any, dd);
    EXPECT_FALSE(poll.balanceRead);
    // An empty coin value means the balance is not read, and the poll stops after its first
    // request.
    EXPECT_EQ(any.urls.size(), 1u);
}

}  // namespace
}  // namespace brennix::test
