/*
 * Tests the BengBeng site adapter against BengBengFake, a fake server that keeps an account,
 * draws, a balance, a countdown and placed bets, and records every request it gets. The
 * parameterized suite runs each case for three games in both layouts, using LiveGameTest's logIn,
 * adapter, http and site; the "happy" game's slips cover 3 to 18 and the others 0 to 27.
 * BengBengBetTest instead answers canned GBK bet pages through RecordedHttp to check the exact
 * form body posted. The last two tests feed missing, random and cut-off pages and expect empty
 * results.
 */
#include "core/Text.h"
#include "fakesites/BengBengFake.h"
#include "sites/RecordedHttp.h"
#include "sites/SiteTestKit.h"

#include <gtest/gtest.h>

namespace brennix::test {
namespace {

// The fake account's password holds the form delimiters &, = and + and a percent sign, so the
// expected body shows that each is escaped and cannot split a field.
constexpr const char* kPassword = "p%26ss%3D1%2B2%25+%D7%D6";  // "p&ss=1+2% 字" in GBK
// Every bet body must end with two coordinates: x from 20 to 60 and y from 10 to 21.
constexpr const char* kXy = R"(&x=(2[0-9]|[345][0-9]|60)&y=(1[0-9]|2[01]))";

using Game = SiteGame;

class BengBengSiteTest : public LiveGameTest<BengBengFake> {
  protected:
    std::string gamePath() const { return "/" + code() + ".php"; }
    // True only for the "happy" game, which takes slips with 16 as their last slipOf argument.
    bool sixteen() const { return code() == "happy"; }
};

TEST_P(BengBengSiteTest, LoginPostsTheFormAndReadsTheUserId) {
    LoginResult result = logIn();
    ASSERT_EQ(result.outcome, LoginResult::Outcome::Success);
    EXPECT_EQ(result.userId, "52088");
    auto sent = fake.site().requests();
    // Login takes two requests: the form POST, then a GET of luck.php that gives the user id.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].target, "/login.php");
    // The body ends in "key=0." plus exactly fifteen digits, so it is checked with a regular
    // expression.
    EXPECT_TRUE(matches(
        sent[0].body,
        literal("act=login&tbUserAccount=player%40qq.com&tbUserPwd=" + std::string(kPassword) +
                "&tbCode=&nextAutoLogin=1&re=http%3A//" + fake.site().host() + "&key=0.") +
            "[0-9]{15}"))
        << sent[0].body;
    EXPECT_EQ(sent[1].method, "GET");
    EXPECT_EQ(sent[1].target, "/luck.php");
    expectDefaultHeaders(sent[0], fake.site().url("/login.php"));
    expectDefaultHeaders(sent[1], fake.site().url("/luck.php"));
}

TEST_P(BengBengSiteTest, LoginFailsWithAWrongPasswordAndAsksNoFurther) {
    LoginInput input = loginOf(fake.account());
    input.password = "wrong";
    LoginResult result = adapter.login(http, site, input);
    EXPECT_EQ(result.outcome, LoginResult::Outcome::Failure);
    // A failed login stops after the single POST.
    EXPECT_EQ(fake.site().requests().size(), 1u);
}

TEST_P(BengBengSiteTest, HistoryOfThreePagesEqualsTheFakeDraws) {
    logInAndClear();
    auto draws = readHistory(adapter, http, site, 3);
    // Three pages requested as ?p=1 to ?p=3 must together equal the fake's first 60 draws.
    EXPECT_EQ(handOverOf(draws), handOverOf(fake.game().draws(), 60));
    auto sent = fake.site().requests();
    ASSERT_EQ(sent.size(), 3u);
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(sent[static_cast<std::size_t>(n - 1)].target,
                  gamePath() + "?p=" + std::to_string(n));
}

TEST_P(BengBengSiteTest, PollGivesBalanceAndNewestDraw) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    fake.game().setBalance(7654321);
    PollResult poll = adapter.poll(http, site);
    EXPECT_TRUE(poll.balanceRead);
    EXPECT_EQ(poll.balance, std::to_string(fake.game().balance()));
    ASSERT_TRUE(poll.newest);
    EXPECT_EQ(poll.newest->handOver(), handOverOf(fake.game().newest()));
    EXPECT_EQ(fake.site().requests().back().target, gamePath());
}

TEST_P(BengBengSiteTest, PollWithoutABalanceStillReadsTheDraw) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    fake.setBalanceShown(false);
    PollResult poll = adapter.poll(http, site);
    // balanceRead stays true even with no balance on the page, and the balance is empty.
    EXPECT_TRUE(poll.balanceRead);  // this site has no balance check
    EXPECT_EQ(poll.balance, "");
    ASSERT_TRUE(poll.newest);
    EXPECT_EQ(poll.newest->handOver(), handOverOf(fake.game().newest()));
}

TEST_P(BengBengSiteTest, CountdownIsTheParsedNumber) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    // With the countdown frozen, the adapter's reading can equal the fake's value.
    fake.setTickOnPoll(false);
    CountdownResult countdown = adapter.countdown(http, site);
    EXPECT_EQ(countdown.seconds, std::to_string(fake.game().secondsLeft()));
    EXPECT_EQ(fake.site().requests().back().target, gamePath());
}

TEST_P(BengBengSiteTest, SubmitAndRecordBeforeAndAfterTheDraw) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    fake.setTickOnPoll(false);
    fake.site().clearRequests();
    const long long newest = fake.game().newest().issue;
    const long long before = fake.game().balance();
    // Both slips stake 50 + 70 + 80 + 90 = 290, which is the balance drop and the recorded bet
    // checked below.
    BetSlip slip = sixteen() ? slipOf({{3, 50}, {10, 70}, {11, 80}, {18, 90}}, newest, 16)
                             : slipOf({{0, 50}, {13, 70}, {14, 80}, {27, 90}}, newest);
    SubmitResult result = adapter.submit(http, site, slip);
    EXPECT_TRUE(result.requestMade);
    ASSERT_EQ(fake.game().bets().size(), 1u);
    EXPECT_EQ(fake.game().lastBet().stakes, slip.stakes);
    EXPECT_EQ(fake.game().balance(), before - 290);
    auto sent = fake.site().requests();
    // A bet is a GET of the bet page for its hidden value, then the POST.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[1].method, "POST");

    // Before the draw the record is for the next issue and its status is "-".
    RecordResult pending = adapter.betRecord(http, site);
    EXPECT_EQ(pending.record.issue, std::to_string(newest + 1));
    EXPECT_EQ(pending.record.bet, "290");
    EXPECT_EQ(pending.record.status, "-");
    // Running the countdown out settles the bet, so the record then shows what the fake paid.
    fake.game().advance(fake.game().secondsLeft());
    RecordResult settled = adapter.betRecord(http, site);
    EXPECT_EQ(settled.record.issue, std::to_string(newest + 1));
    EXPECT_EQ(settled.record.won, std::to_string(fake.game().lastBet().won));
    EXPECT_EQ(fake.site().requests().back().target,
              sixteen() ? "/happyMyList.php" : "/" + fake.code() + "MyList.php");
}

INSTANTIATE_TEST_SUITE_P(Games, BengBengSiteTest,
                         inBothLayouts(Game{"bbxy28", "luck"}, Game{"bbxy28", "sfluck"},
                                       Game{"bbkx16", "happy"}),
                         liveGameName<Game>);

class BengBengBetTest : public ::testing::Test {
  protected:
    // Answers both bet pages with a form holding a hidden "x" value, submits, and returns the body
    // of the last call, which is the POST.
    std::string sentBody(const SiteContext& site, const BetSlip& slip) {
        http.answer("http://h/luckInsert.php?luckNO=" + slip.issue,
                    utf8ToGbk("<form><input type='hidden' value='a8f0+3e/91=' name='x'></form>"));
        http.answer("http://h/happyInsert.php?happyNO=" + slip.issue,
                    utf8ToGbk("<form><input type='hidden' value='k1' name='x'></form>"));
        siteAdapterFor(site.gameId)->submit(http, site, slip);
        return http.calls.back().body;
    }
    RecordedHttp http;
};

// The 28 form sends a tbNum field for each number 0 to 27, with tbChk=on only on staked ones, and
// the hidden value escaped.
TEST_F(BengBengBetTest, TheLuckFormListsEveryNumberWithTheHiddenValue) {
    SiteContext site = contextFor("bbxy28", "luck", "h");
    BetSlip slip = slipOf({{0, 5}, {27, 1000}}, 99);
    // The box reads 5.7, but the whole stake 5 is what is sent.
    slip.boxes[0] = "5.7";  // the "28" form sends whole stakes
    const std::string body = sentBody(site, slip);
    EXPECT_EQ(http.calls.back().url, "http://h/luckInsert.php?luckNO=100&act=invest");
    EXPECT_EQ(http.calls.back().method, HttpMethod::Post);
    std::string items = "&tbChk%5B0%5D=on&tbNum%5B0%5D=5";
    for (int n = 1; n < 27; ++n) items += "&tbNum%5B" + std::to_string(n) + "%5D=";
    items += "&tbChk%5B27%5D=on&tbNum%5B27%5D=1000";
    EXPECT_TRUE(matches(body, literal("hearchen=a8f0%2B3e%2F91%3D&hearyessss=hearyessss"
                                      "&tbCodeJiuji=&select2=1&payType=1" +
                                      items) +
                                  kXy))
        << body;
}

// The 16 form runs from 3 up to 10, then from 18 down to 11; a typed box is sent as typed, so 11
// goes out as 10.9 even though its stake is 10.
TEST_F(BengBengBetTest, TheSixteenFormListsThreeToTenThenEighteenDownToElevenAsTyped) {
    SiteContext site = contextFor("bbkx16", "happy", "h");
    BetSlip slip = slipOf({{3, 10}, {11, 20}, {18, 30}}, 99, 16);
    slip.boxes[11] = "10.9";
    slip.stakes[11] = 10;
    const std::string body = sentBody(site, slip);
    EXPECT_EQ(http.calls.back().url, "http://h/happyInsert.php?happyNO=100");
    std::string items = "&tbChk%5B3%5D=on&tbNum%5B3%5D=10";
    for (int n = 4; n <= 10; ++n) items += "&tbNum%5B" + std::to_string(n) + "%5D=";
    items += "&tbChk%5B18%5D=on&tbNum%5B18%5D=30";
    for (int n = 17; n >= 12; --n) items += "&tbNum%5B" + std::to_string(n) + "%5D=";
    items += "&tbChk%5B11%5D=on&tbNum%5B11%5D=10.9";
    EXPECT_TRUE(matches(body, literal("hearchen=k1&hearchen1=33&hearnew=old&hearyes=bbb"
                                      "&tbCodeJiuji=&select2=1&payType=1" +
                                      items) +
                                  kXy))
        << body;
}

// &, = and % in a box are escaped, % becoming %25, so the text stays one value and adds no field.
TEST_F(BengBengBetTest, ATypedBoxCannotAddFormFields) {
    SiteContext site = contextFor("bbkx16", "happy", "h");
    BetSlip slip = slipOf({}, 99, 16);
    slip.boxes[5] = "1&tbNum%5B6%5D=900";
    const std::string body = sentBody(site, slip);
    EXPECT_NE(body.find("&tbChk%5B5%5D=on&tbNum%5B5%5D=1%26tbNum%255B6%255D%3D900&"),
              std::string::npos)
        << body;
}

// Without the hidden value the POST is skipped and an error is returned.
TEST_F(BengBengBetTest, ABetPageWithoutTheHiddenValueIsNotPosted) {
    SiteContext site = contextFor("bbxy28", "sfluck", "h");
    BetSlip slip = slipOf({{7, 10}}, 41);
    http.answer("http://h/sfluckInsert.php?luckNO=42", utf8ToGbk("<form>投注</form>"));
    SubmitResult result = siteAdapterFor("bbxy28")->submit(http, site, slip);
    EXPECT_EQ(http.calls.back().url, "http://h/sfluckInsert.php?luckNO=42");  // no post
    EXPECT_FALSE(result.requestMade);
    EXPECT_FALSE(result.error.empty());

    SiteContext happy = contextFor("bbkx16", "happy", "h");
    const std::size_t calls = http.calls.size();
    siteAdapterFor("bbkx16")->submit(http, happy, slipOf({{7, 10}}, 41, 16));
    // For the happy game the submit makes only the page request.
    ASSERT_EQ(http.calls.size(), calls + 1);
    EXPECT_EQ(http.calls.back().url.find("act=invest"), std::string::npos);
}

TEST(BengBengPoll, AnEmptyPageShowsAnEmptyBalanceAndPassesAnEmptyDraw) {
    for (const char* gameId : {"bbxy28", "bbkx16"}) {
        // RecordedHttp with no answers stands for a site that returns nothing.
        RecordedHttp http;  // no page at all
        SiteContext site =
            contextFor(gameId, std::string(gameId) == "bbkx16" ? "happy" : "luck", "h");
        PollResult poll = siteAdapterFor(gameId)->poll(http, site);
        EXPECT_TRUE(poll.balanceRead);
        EXPECT_EQ(poll.balance, "");
        // Poll still gives a draw, with an empty issue, and sets an error.
        ASSERT_TRUE(poll.newest);
        EXPECT_EQ(poll.newest->issue, "");
        EXPECT_NE(poll.error, "");
    }
}

TEST(BengBengPages, BrokenPagesGiveEmptyResults) {
    // A row fragment in the page's format, cut into partial pieces below.
    const std::string row =
        "<td class=\"a3\">：1 + 2 + 3 = 6</td><span class=\"number_6\"></span>"
        "<a href=\"x.php?luckNO=5\">";
    for (Game game : {Game{"bbxy28", "luck"}, Game{"bbxy28", "sfluck"}, Game{"bbkx16", "happy"}}) {
        const SiteContext site = contextFor(game.gameId, game.code, "h");
        for (const std::string& bytes :
             {std::string(), randomBytes(5000, 3), randomBytes(200, 4)}) {
            SameAnswerHttp http(bytes);
            expectBrokenPagesHandled(http, site, true);
        }
        for (const std::string& bytes :
             {utf8ToGbk(row).substr(0, 30), utf8ToGbk(row + row).substr(0, 100),
              std::string("number_number_third_third_/images2/games/16//images2/games/16/")}) {
            SameAnswerHttp http(bytes);
            expectBrokenPagesHandled(http, site, false);
        }
    }
}

}  // namespace
}  // namespace brennix::test
