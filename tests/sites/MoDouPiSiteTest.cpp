/*
 * Checks the site adapter for four games of one site. The parameterized tests run against a live
 * fake server in both layouts, and the plain TEST cases run against canned answers. The
 * parameterized tests log in through the fixture, act through the adapter, then compare the
 * adapter's results and also the exact requests the fake recorded. So request order, targets and
 * body encoding are all part of what is checked. Parts that change on every call, such as the
 * 16-digit fractions, are matched by regex. The plain cases feed pages through BalanceHttp,
 * RecordedHttp or SameAnswerHttp, so each parser can be given hand-written or broken input with no
 * server running.
 */
#include "core/Text.h"
#include "fakesites/MoDouPiFake.h"
#include "sites/RecordedHttp.h"
#include "sites/SiteTestKit.h"

#include <gtest/gtest.h>

namespace brennix::test {
namespace {

constexpr const char* kPassword = "p%26ss%3D1%2B2%25+%D7%D6";  // "p&ss=1+2% 字" in GBK

using Game = SiteGame;
using MoDouPiSiteTest = LiveGameTest<MoDouPiFake>;

// Login is a single POST. Its body ends in a random 16-digit fraction after tmp=0., so only the
// fixed prefix is compared as text. The user id comes from the second item of the site's answer.
TEST_P(MoDouPiSiteTest, LoginPostsTheFormAndTakesTheSecondItem) {
    LoginResult result = logIn();
    ASSERT_EQ(result.outcome, LoginResult::Outcome::Success);
    EXPECT_EQ(result.userId, "52088");
    auto sent = fake.site().requests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].target, "/member/account/sysexit.php");
    // literal() marks the fixed part, with its '.' and '+', to be matched as plain text. It is
    // then joined to the raw regex that covers only the trailing digits.
    EXPECT_TRUE(matches(sent[0].body, literal("do=login&email=player%40qq.com&pwd=" +
                                              std::string(kPassword) + "&rember=0&tmp=0.") +
                                          "[0-9]{16}"))
        << sent[0].body;
    expectDefaultHeaders(sent[0], fake.site().url("/member/account/sysexit.php"));
}

TEST_P(MoDouPiSiteTest, LoginFailsWithAWrongPassword) {
    LoginInput input = loginOf(fake.account());
    // One extra character is enough for the fake to refuse the login.
    input.password += "!";
    EXPECT_EQ(adapter.login(http, site, input).outcome, LoginResult::Outcome::Failure);
}

TEST_P(MoDouPiSiteTest, HistoryOfThreePagesEqualsTheFakeDraws) {
    logInAndClear();
    auto draws = readHistory(adapter, http, site, 3);
    // Three pages of 20 rows each cover the fake's first 60 draws, so the comparison stops there.
    EXPECT_EQ(handOverOf(draws), handOverOf(fake.game().draws(), 60));
    auto sent = fake.site().requests();
    ASSERT_EQ(sent.size(), 3u);
    // Pages are fetched in order, page n being request n-1, always with limit=20.
    for (int n = 1; n <= 3; ++n)
        EXPECT_EQ(sent[static_cast<std::size_t>(n - 1)].target,
                  "/btc28/index.php?g28=" + code() + "&paginal=" + std::to_string(n) + "&limit=20");
}

TEST_P(MoDouPiSiteTest, PollGivesBalanceAndNewestDraw) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    // The balance is changed after login so the poll must read the current value. Clearing the
    // requests leaves only the poll's own requests to count.
    fake.game().setBalance(12345678);
    fake.site().clearRequests();
    PollResult poll = adapter.poll(http, site);
    EXPECT_TRUE(poll.balanceRead);
    EXPECT_EQ(poll.balance, std::to_string(fake.game().balance()));
    ASSERT_TRUE(poll.newest);
    EXPECT_EQ(poll.newest->handOver(), handOverOf(fake.game().newest()));
    auto sent = fake.site().requests();
    // A poll makes two requests: an account-info POST whose target and body both carry a random
    // fraction, then history page 1, where the newest draw is read.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_TRUE(matches(sent[0].target, R"(/member/account/pubuserinfo\.php\?tmp=0\.[0-9]{16})"));
    EXPECT_TRUE(matches(sent[0].body, R"(tmp=0\.[0-9]{16})"));
    EXPECT_EQ(sent[1].target, "/btc28/index.php?g28=" + code() + "&paginal=1&limit=20");
}

TEST_P(MoDouPiSiteTest, PollOfAnEndedSessionEndsAtTheBalanceCheck) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    // Once the session has ended, the poll yields neither a balance nor a newest draw.
    fake.endSession();
    PollResult poll = adapter.poll(http, site);
    EXPECT_FALSE(poll.balanceRead);
    EXPECT_FALSE(poll.newest);
}

TEST_P(MoDouPiSiteTest, CountdownIsTheIssueInfoNumber) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    CountdownResult countdown = adapter.countdown(http, site);
    // The countdown is returned as text and must equal the fake's seconds left. Its request also
    // carries a random n=0. fraction.
    EXPECT_EQ(countdown.seconds, std::to_string(fake.game().secondsLeft()));
    EXPECT_TRUE(
        matches(fake.site().requests().back().target,
                literal("/btc28/index.php?do=issueInfo&g28=" + code() + "&n=0.") + "[0-9]{16}"));
}

TEST_P(MoDouPiSiteTest, SubmitAndRecordBeforeAndAfterTheDraw) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    // The fake clock is kept still, so the issue, the balance and the pending record don't move
    // between the submit and the checks.
    fake.setTickOnPoll(false);
    fake.site().clearRequests();
    const long long newest = fake.game().newest().issue;
    const long long before = fake.game().balance();
    // Stakes of 2500 on item 1 and 1000 on item 14 total 3500, bet on the round after the newest
    // one.
    BetSlip slip = slipOf({{1, 2500}, {14, 1000}}, newest);
    SubmitResult result = adapter.submit(http, site, slip);
    EXPECT_TRUE(result.requestMade);
    ASSERT_EQ(fake.game().bets().size(), 1u);
    EXPECT_EQ(fake.game().lastBet().stakes, slip.stakes);
    EXPECT_EQ(fake.game().balance(), before - 3500);

    auto sent = fake.site().requests();
    ASSERT_EQ(sent.size(), 1u);
    // The bit game posts to saveAdd and the other games post to saveAddMdp.
    EXPECT_EQ(sent[0].target,
              "/btc28/index.php?do=" + std::string(fake.bit() ? "saveAdd" : "saveAddMdp") +
                  "&g28=" + code());
    // str_mdp_coin holds all 28 items, each followed by an encoded comma, with an empty value
    // where nothing is staked. So it reads: empty item 0, 2500, twelve empties for items 2 to 13,
    // 1000, then thirteen empties for items 15 to 27.
    std::string amounts = "%2C2500%2C";
    for (int n = 2; n < 14; ++n) amounts += "%2C";
    amounts += "1000%2C";
    for (int n = 15; n < 28; ++n) amounts += "%2C";
    // The form has one mdp_coin field per item, with the amount shown using a thousands comma
    // (2500 becomes 2%2C500). A staked item's field is preceded by checkboxd=checkbox.
    std::string items = "&mdp_coin=&checkboxd=checkbox&mdp_coin=2%2C500";
    for (int n = 2; n < 14; ++n) items += "&mdp_coin=";
    items += "&checkboxd=checkbox&mdp_coin=1%2C000";
    for (int n = 15; n < 28; ++n) items += "&mdp_coin=";
    // The bit game shows the 3500 units as an 8-decimal amount; the other games show 3,500.
    const std::string total = fake.bit() ? "0.00003500" : "3%2C500";
    EXPECT_TRUE(matches(
        sent[0].body,
        "open_prize_time=[0-9]{10}" + literal("&depend_parent=0&str_mdp_coin=" + amounts +
                                              "&lastgain=&_issue=" + std::to_string(newest + 1) +
                                              "&now_total=" + total + "&formhash=" + items)))
        << sent[0].body;

    // Before the draw, the record shows the next issue, the 3500 staked and "-" as its status.
    RecordResult pending = adapter.betRecord(http, site);
    EXPECT_EQ(pending.record.issue, std::to_string(newest + 1));
    EXPECT_EQ(pending.record.bet, "3500");
    EXPECT_EQ(pending.record.status, "-");
    // Advancing the clock by the seconds left draws the round and settles the bet. The win is then
    // compared as a number.
    fake.game().advance(fake.game().secondsLeft());
    RecordResult settled = adapter.betRecord(http, site);
    EXPECT_EQ(settled.record.issue, std::to_string(newest + 1));
    EXPECT_EQ(readWhole(settled.record.won), fake.game().lastBet().won);
    EXPECT_EQ(fake.site().requests().back().target, "/btc28/mylist.php?g28=" + code());
}

// Each Game pairs an adapter game id with the g28 code its requests carry, and inBothLayouts runs
// each pair in both layouts.
INSTANTIATE_TEST_SUITE_P(Games, MoDouPiSiteTest,
                         inBothLayouts(Game{"mdpjs28", "mdp"}, Game{"mdpjnd28", "keno"},
                                       Game{"mdpbj28", "bjmd"}, Game{"mdpbt28", "btc"}),
                         liveGameName<Game>);

// Builds the account box in GBK: the first span holds the bit balance and the second holds the
// bean balance. Which span a poll reads depends on the game.
std::string balancePage(const std::string& bits, const std::string& beans) {
    return utf8ToGbk("<p>比特币：<span class=\"lightorange\">" + bits +
                     "</span></p><p>魔豆：<span class=\"lightorange\">" + beans + "</span></p>");
}

// Answers every poll request for `page` (the account box's address carries random digits).
class BalanceHttp final : public Http {
  public:
    explicit BalanceHttp(std::string page) : m_page(std::move(page)) {}
    HttpResponse request(const std::string& url, HttpMethod, const std::string&,
                         const std::string&) override {
        // Only URLs containing pubuserinfo.php get the page with status 200. Every other request
        // gets status 0 and an error, so nothing past the balance can be read.
        if (url.find("pubuserinfo.php") != std::string::npos) return {m_page, 200, {}};
        return {{}, 0, "no page"};
    }

  private:
    std::string m_page;
};

// Bit balances are shown amounts times 10^8, rounded at the ninth decimal. So 0.000000285 becomes
// 28.5, read as 29, while 0.000000284 reads as 28. Thousands commas are dropped. "0" is read as 0,
// but "0.00000000", an empty string and non-numeric text are not read.
TEST(MoDouPiBalance, TheBitGameShowsUnitsRoundedToTheNearest) {
    struct Case {
        const char* shown;
        const char* balance;
        bool read;
    };
    for (const Case& c :
         {Case{"0.00012345", "12345", true}, Case{"0.00000029", "29", true},
          Case{"0.000000285", "29", true}, Case{"0.000000284", "28", true},
          Case{"1.5", "150000000", true}, Case{"1,234.00000001", "123400000001", true},
          Case{"0", "0", true}, Case{"0.00000000", "0", false}, Case{"", "", false},
          Case{"维护中", "", false}}) {
        BalanceHttp http(balancePage(c.shown, "999"));
        // contextFor takes the game id, the code and the host.
        PollResult poll = siteAdapterFor("mdpbt28")->poll(http, contextFor("mdpbt28", "btc", "h"));
        EXPECT_EQ(poll.balanceRead, c.read) << c.shown;
        if (c.read) {
            EXPECT_EQ(poll.balance, c.balance) << c.shown;
        }
    }
}

// Games other than the bit game read the second span, with thousands commas removed: 1,234,567
// becomes 1234567.
TEST(MoDouPiBalance, TheOtherGamesShowTheSecondBox) {
    BalanceHttp http(balancePage("0.5", "1,234,567"));
    PollResult poll = siteAdapterFor("mdpjnd28")->poll(http, contextFor("mdpjnd28", "keno", "h"));
    EXPECT_TRUE(poll.balanceRead);
    EXPECT_EQ(poll.balance, "1234567");
}

// The bit total is written as units over 10^8 with eight decimals: 5 becomes 0.00000005 and
// 123456789 becomes 1.23456789.
TEST(MoDouPiBet, TheBitTotalIsSentAsTheDecimalTheSiteShows) {
    struct Case {
        long long total;
        const char* sent;
    };
    for (const Case& c : {Case{5, "0.00000005"}, Case{12345, "0.00012345"},
                          Case{100000000, "1.00000000"}, Case{123456789, "1.23456789"}}) {
        RecordedHttp http;
        BetSlip slip = slipOf({{9, c.total}}, 10);
        siteAdapterFor("mdpbt28")->submit(http, contextFor("mdpbt28", "btc", "h"), slip);
        ASSERT_EQ(http.calls.size(), 1u);
        EXPECT_EQ(http.calls[0].url, "http://h/btc28/index.php?do=saveAdd&g28=btc");
        EXPECT_NE(http.calls[0].body.find("&now_total=" + std::string(c.sent) + "&formhash="),
                  std::string::npos)
            << http.calls[0].body;
    }
}

TEST(MoDouPiLogin, AnAnswerWithoutASecondItemFails) {
    // Each answer lacks a usable second item. There is no '|' at all, a lone item, a second item
    // of 0, a non-numeric second item, or an empty answer. Each one must give a failed login.
    for (const char* answer : {"登录成功", "1", "1|0|x", "1|abc|x", ""}) {
        RecordedHttp http;
        http.answer("http://h/member/account/sysexit.php", utf8ToGbk(answer));
        LoginResult result = siteAdapterFor("mdpjs28")->login(
            http, contextFor("mdpjs28", "mdp", "h"), {"a", "b", "无码"});
        EXPECT_EQ(result.outcome, LoginResult::Outcome::Failure) << answer;
    }
}

// A garbled digit counts as 0 and the sum follows the digits, so '|+/+8=16' gives 008 and 8. A row
// whose issue holds '|' is dropped. Either way, no '|' or '/' from the page reaches the hand-over
// text.
TEST(MoDouPiHistory, GarbledRowsCannotSplitTheHandOver) {
    RecordedHttp http;
    http.answer("http://h/btc28/index.php?g28=keno&paginal=1&limit=20",
                utf8ToGbk("formatStr('3+5+8=16','t','100059') formatStr('|+/+8=16','t','100058') "
                          "formatStr('1+2+3=6','t','10|057') formatStr('4+4+4=12','t','100056')"));
    HistoryPage page =
        siteAdapterFor("mdpjnd28")->historyPage(http, contextFor("mdpjnd28", "keno", "h"), 1);
    EXPECT_EQ(handOverOf(page.draws), "100059|358|16/100058|008|8/100056|444|12/");
}

// Decimal amounts become units over 10^8: 0.0000105 gives 1050 and 0.00002000 gives 2000. The
// issue is taken from the ul_777 id.
TEST(MoDouPiRecord, TheBitGameReadsDecimalsAsUnits) {
    RecordedHttp http;
    http.answer("http://h/btc28/mylist.php?g28=btc",
                utf8ToGbk("<div><ul id=\"ul_777\"><li class=\"luck_06\">0.0000105</li>"
                          "<li class=\"luck_06\">0.00002000</li></ul></div>"));
    RecordResult result =
        siteAdapterFor("mdpbt28")->betRecord(http, contextFor("mdpbt28", "btc", "h"));
    EXPECT_EQ(result.record.issue, "777");
    EXPECT_EQ(result.record.bet, "1050");
    EXPECT_EQ(result.record.won, "2000");
}

TEST(MoDouPiPages, BrokenPagesGiveEmptyResults) {
    // The row is 44 characters long. A cut at 25 leaves no whole row, and two rows cut at 60 leave
    // only the first. Openings that are nested and never closed give none.
    const std::string row = "formatStr('3+5+8=16','12-31 23:58','100059')";
    for (Game game : {Game{"mdpjs28", "mdp"}, Game{"mdpbt28", "btc"}}) {
        const SiteContext site = contextFor(game.gameId, game.code, "h");
        for (const std::string& bytes :
             {std::string(), randomBytes(5000, 5), randomBytes(100, 6)}) {
            // SameAnswerHttp answers every request with the same bytes, so each page parser sees
            // the broken input.
            SameAnswerHttp http(bytes);
            expectBrokenPagesHandled(http, site, true);
        }
        const std::vector<std::pair<std::string, std::vector<std::string>>> cutShort = {
            {row.substr(0, 25), {}},
            {(row + row).substr(0, 60), {"100059|358|16/"}},
            {std::string("formatStr('formatStr('formatStr('','"), {}},
        };
        for (const auto& [bytes, wholeRows] : cutShort) {
            SameAnswerHttp http(bytes);
            expectWholeRowsOnly(http, site, wholeRows);
        }
    }
}

}  // namespace
}  // namespace brennix::test
