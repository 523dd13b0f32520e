/*
 * Tests the adapter for a site whose pages are ASP.NET-style forms. The posts carry a page state,
 * a withdraw count, a round id and a round time, and the tests run against a live fake in each
 * layout and against recorded pages. The fixture's logInAndPoll copies the poll's round id and
 * round time into the SiteContext, because submits read them from there. Tests check the adapter's
 * results and the exact bodies it posts. Several also post hand-edited forms to show which fields
 * the fake needs. The plain TEST cases cover the round-time arithmetic and broken pages.
 */
#include "core/Text.h"
#include "fakesites/PcDanDanFake.h"
#include "sites/RecordedHttp.h"
#include "sites/SiteTestKit.h"

#include <gtest/gtest.h>

namespace brennix::test {
namespace {

constexpr const char* kPassword = "p%26ss%3D1%2B2%25+%D7%D6";  // "p&ss=1+2% 字" in GBK

class PcDanDanSiteTest : public LiveLayoutTest<PcDanDanFake> {
  protected:
    // The history pages require this page state; a different one, or none, gets the site's error
    // page.
    PcDanDanSiteTest() : LiveLayoutTest("pc28", "") { site.pageState = PcDanDanFake::kPageState; }

    // Logs in and polls once, keeping the round values as the engine does.
    PollResult logInAndPoll() {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_EQ(logIn().outcome, LoginResult::Outcome::Success);
        PollResult poll = adapter.poll(http, site);
        // Later submits read the round id and round time from the context; without these copies
        // the bet is refused.
        site.pcRoundId = poll.pcRoundId;
        site.pcRoundTime = poll.pcRoundTime;
        return poll;
    }
};

TEST_P(PcDanDanSiteTest, LoginPostsThePageValuesAndTheTypedFieldsEncoded) {
    // Login takes three requests: GET the form, POST it with the page values and the typed fields,
    // then GET the play page to read the user id.
    LoginResult result = logIn();
    ASSERT_EQ(result.outcome, LoginResult::Outcome::Success);
    EXPECT_EQ(result.userId, "52088");
    EXPECT_EQ(result.error, "");

    auto sent = fake.site().requests();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].target, "/nologin.aspx");
    EXPECT_EQ(sent[1].method, "POST");
    EXPECT_EQ(sent[1].target, "/nologin.aspx");
    const std::string expected =
        literal(
            "__VIEWSTATE=%2FwEPDwUKMTY1NDU2MTA1Mg9k%2BZx%2F9Q%3D%3D"
            "&__VIEWSTATEGENERATOR=C2EE9ABB&Head2%24WithdrawCount=3"
            "&txt_UserName=player%40qq.com&txt_PWD=" +
            std::string(kPassword) + "&txt_VerifyCode=" + fake.sessions().shownCaptcha() +
            "&FromUrl=http%3A%2F%2F" + fake.site().host() + "%2F&SMONEY=ABC&Login_Submit.x=") +
        R"((2[0-9]|[34][0-9]|5[0-4])&Login_Submit\.y=(1[0-9]|2[0-5]))";
    EXPECT_TRUE(matches(sent[1].body, expected)) << sent[1].body;
    EXPECT_EQ(sent[2].method, "GET");
    EXPECT_EQ(sent[2].target, "/play/pgl.aspx");
    expectDefaultHeaders(sent[0], fake.site().url("/nologin.aspx"));
    expectDefaultHeaders(sent[1], fake.site().url("/nologin.aspx"));
    expectDefaultHeaders(sent[2], fake.site().url("/play/pgl.aspx"));
}

TEST_P(PcDanDanSiteTest, LoginFailsWithAWrongPasswordOrCaptcha) {
    // Each field is spoiled in turn through a member pointer. A fresh session per case gives its
    // own captcha, so one failed try cannot affect the next.
    for (auto change : {&LoginInput::password, &LoginInput::captcha, &LoginInput::account}) {
        auto fresh = makeHttp();
        LoginInput input = goodLogin(*fresh);
        input.*change += "x";
        LoginResult result = adapter.login(*fresh, site, input);
        EXPECT_EQ(result.outcome, LoginResult::Outcome::Failure);
        EXPECT_EQ(result.userId, "");
    }
}

TEST_P(PcDanDanSiteTest, HistoryOfThreePagesEqualsTheFakeDraws) {
    logInAndClear();
    auto draws = readHistory(adapter, http, site, 3);
    EXPECT_EQ(handOverOf(draws), handOverOf(fake.game().draws(), 60));

    // requestsTo keeps only the pgl.aspx posts. Each page posts the page state and its own
    // CurrentPageIndex.
    auto sent = fake.site().requestsTo("/play/pgl.aspx");
    ASSERT_EQ(sent.size(), 3u);
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(sent[static_cast<std::size_t>(n - 1)].method, "POST");
        EXPECT_EQ(sent[static_cast<std::size_t>(n - 1)].body,
                  "__VIEWSTATE=%2FwEPDwUKMTY1NDU2MTA1Mg9k%2BZx%2F9Q%3D%3D&soundshow=&reloadshow=2"
                  "&CurrentPageIndex=" +
                      std::to_string(n));
    }
}

// The result pages answer only the site's own page state, sent encoded; another one (a
// stale setting) or none gets the site's error page, which the adapter reports, and no draws.
TEST_P(PcDanDanSiteTest, HistoryPagesNeedTheSitesPageState) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    struct Case {
        std::string state, sent;
        bool answered;
    };
    // The states are form-encoded in the body ('/', '+' and '=' escaped). Only the fake's own
    // state returns the 20 rows of page 2. The others give an error, and no case sets stop.
    for (const Case& c :
         {Case{"/wEPD+a=", "%2FwEPD%2Ba%3D", false}, Case{"", "", false},
          Case{PcDanDanFake::kPageState, "%2FwEPDwUKMTY1NDU2MTA1Mg9k%2BZx%2F9Q%3D%3D", true}}) {
        site.pageState = c.state;
        const HistoryPage page = adapter.historyPage(http, site, 2);
        EXPECT_EQ(fake.site().requests().back().body,
                  "__VIEWSTATE=" + c.sent + "&soundshow=&reloadshow=2&CurrentPageIndex=2");
        EXPECT_EQ(page.draws.size(), c.answered ? 20u : 0u) << c.state;
        EXPECT_EQ(page.error.empty(), c.answered) << c.state << " " << page.error;
        EXPECT_FALSE(page.stop);
    }
}

// The login form counts only with the point clicked on the image button: without
// Login_Submit.x and .y, with one of them or with a point off the button the user stays
// logged out.
TEST_P(PcDanDanSiteTest, LoginNeedsTheImageButtonsClickPoint) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    // The adapter's accepted login body is reused up to the click point. The captcha is swapped
    // for the code of a fresh session, and each click variant is then appended.
    const std::string taken = fake.site().requestsTo("/nologin.aspx").at(1).body;
    const std::string typed = "&txt_VerifyCode=" + fake.sessions().shownCaptcha() + "&";
    const std::size_t click = taken.find("&Login_Submit.x=");
    ASSERT_NE(click, std::string::npos);
    struct Case {
        const char* click;
        bool in;
    };
    for (const Case& c : {Case{"", false}, Case{"&Login_Submit.x=30", false},
                          Case{"&Login_Submit.x=80&Login_Submit.y=12", false},
                          Case{"&Login_Submit.x=30&Login_Submit.y=12", true}}) {
        auto fresh = makeHttp();
        const std::string code = fetchCaptcha(*fresh);
        const std::string body =
            replaceAll(taken.substr(0, click), typed, "&txt_VerifyCode=" + code + "&") + c.click;
        fresh->request(fake.site().url("/nologin.aspx"), HttpMethod::Post, body, "");
        const std::string page =
            fresh->request(fake.site().url("/play/pgl.aspx"), HttpMethod::Get, "", "").body;
        // The user counts as logged in only when the play page shows USERID=.
        EXPECT_EQ(page.find("USERID=") != std::string::npos, c.in) << c.click;
    }
}

TEST_P(PcDanDanSiteTest, HistoryStopsOnTheLoginPage) {
    // Without a session the page is the login page: history stops and passes on the site's
    // message.
    HistoryPage page = adapter.historyPage(http, site, 1);  // never logged in
    EXPECT_TRUE(page.stop);
    EXPECT_EQ(page.stopMessage, "不具备双IP登录条件,请登录");
    EXPECT_TRUE(page.draws.empty());
}

TEST_P(PcDanDanSiteTest, PollGivesBalanceNewestDrawAndTheOpenRound) {
    // The page's dates have no year, so networkYear supplies it.
    site.networkYear = 2016;
    fake.game().setBalance(1234567);
    PollResult poll = logInAndPoll();
    EXPECT_TRUE(poll.balanceRead);
    EXPECT_EQ(poll.balance, std::to_string(fake.game().balance()));
    ASSERT_TRUE(poll.newest);
    EXPECT_EQ(poll.newest->handOver(), handOverOf(fake.game().newest()));
    // The open round's id is the fake's id for the next issue, not the issue number itself.
    EXPECT_EQ(poll.pcRoundId, PcDanDanFake::roundIdOf(fake.game().nextIssue()));
    // The newest draw fell on 12-31 23:58: the open round is the next year's first.
    EXPECT_EQ(poll.pcRoundTime, "2017-01-01+00%3A03");
}

TEST_P(PcDanDanSiteTest, PollMovesTheFakeClockAndSeesTheNextDraw) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    const long long first = fake.game().newest().issue;
    for (int i = 0; i < 8; ++i) adapter.poll(http, site);  // 8 polls of 8 s pass one draw
    PollResult poll = adapter.poll(http, site);
    ASSERT_TRUE(poll.newest);
    EXPECT_GT(readWhole(poll.newest->issue), first);
    EXPECT_EQ(poll.newest->handOver(), handOverOf(fake.game().newest()));
}

TEST_P(PcDanDanSiteTest, PollOfAnEndedSessionEndsAtTheBalanceCheck) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    fake.endSession();
    PollResult poll = adapter.poll(http, site);
    EXPECT_FALSE(poll.balanceRead);
    EXPECT_FALSE(poll.newest);
}

TEST_P(PcDanDanSiteTest, CountdownIsTheNumberAfterTheTimer) {
    ASSERT_EQ(logIn().outcome, LoginResult::Outcome::Success);
    fake.setTickOnPoll(false);
    CountdownResult countdown = adapter.countdown(http, site);
    EXPECT_EQ(countdown.seconds, std::to_string(fake.game().secondsLeft()));
    EXPECT_NE(countdown.seconds, "0");  // not the GetRTime(0) before the timer
}

TEST_P(PcDanDanSiteTest, SubmitSendsTheBetFormAndTheSiteTakesExactlyTheStakes) {
    PollResult poll = logInAndPoll();
    fake.site().clearRequests();
    const long long newest = fake.game().newest().issue;
    const long long before = fake.game().balance();
    // The three stakes total 100 + 1000 + 400 = 1500.
    BetSlip slip = slipOf({{0, 100}, {13, 1000}, {14, 400}}, newest);
    SubmitResult result = adapter.submit(http, site, slip);
    EXPECT_TRUE(result.requestMade);
    EXPECT_EQ(result.message, "投注成功");

    auto sent = fake.site().requests();
    // First comes the bet page for the poll's round id, then the form post.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].target, "/play/pg28Insert.aspx?LID=" + poll.pcRoundId);
    EXPECT_EQ(sent[1].target, "/play/pg28InsertDo.aspx");
    const std::string next = std::to_string(newest + 1);
    // Items 0 to 26 are each followed by an encoded comma, and item 27 too when it is empty, so
    // here there are 28 commas. The next test shows a stake on item 27 ending the list with no
    // comma after it.
    std::string amounts = "100%2C";
    for (int n = 1; n < 13; ++n) amounts += "%2C";
    amounts += "1000%2C400%2C";
    for (int n = 15; n < 28; ++n) amounts += "%2C";
    // The sum uses a thousands comma, and there is one checkboxd per staked item, three here.
    EXPECT_EQ(sent[1].body, "LID=" + poll.pcRoundId + "&CTIME=" + poll.pcRoundTime +
                                "&Cheat=CAE&isdb_p=0&ALLSMONEY=" + amounts +
                                "&SMONEYSUM=1%2C500&lastgain=&_issue=" + next +
                                "&isdb=1&Head2%24WithdrawCount=3&SMONEYY=ALD"
                                "&checkboxd=checkbox&checkboxd=checkbox&checkboxd=checkbox");
    ASSERT_EQ(fake.game().bets().size(), 1u);
    EXPECT_EQ(fake.game().lastBet().stakes, slip.stakes);
    EXPECT_EQ(fake.game().balance(), before - 1500);
}

TEST_P(PcDanDanSiteTest, OnlyTwentySevenAndNoTwentySevenAmounts) {
    logInAndPoll();
    const long long newest = fake.game().newest().issue;
    std::string separators;
    // Twenty-seven separators come before item 27, the last of the 28 items.
    for (int n = 0; n < 27; ++n) separators += "%2C";

    adapter.submit(http, site, slipOf({{27, 500}}, newest));
    EXPECT_NE(
        fake.site().requests().back().body.find("&ALLSMONEY=" + separators + "500&SMONEYSUM=500&"),
        std::string::npos);
    EXPECT_EQ(fake.game().lastBet().stakes[27], 500);

    adapter.submit(http, site, slipOf({{26, 700}}, newest));
    // Dropping one three-character %2C leaves 26 commas before item 26. The empty item 27 then
    // adds its trailing comma. A sum under 1000 has no thousands comma.
    EXPECT_NE(fake.site().requests().back().body.find("&ALLSMONEY=" + separators.substr(3 * 1) +
                                                      "700%2C%2C&SMONEYSUM=700&"),
              std::string::npos);
    EXPECT_EQ(fake.game().lastBet().stakes[26], 700);
}

// The bet carries the poll's round id and round time: with the issue as the round id the
// bet page has no withdraw count and nothing is posted; with the time of the round just
// drawn, or none, the site answers a refusal. Nothing is taken either way.
TEST_P(PcDanDanSiteTest, ABetWithTheIssueAsRoundIdOrAnotherRoundsTimeIsRefused) {
    const PollResult poll = logInAndPoll();
    fake.setTickOnPoll(false);
    const long long newest = fake.game().newest().issue;
    // The year is read from the first four characters of the round time so the fake can build the
    // drawn round's time.
    const int year = std::stoi(poll.pcRoundTime.substr(0, 4));
    struct Case {
        const char* what;
        std::string roundId, roundTime;
        bool posted;
    };
    for (const Case& c :
         {Case{"the issue as round id", std::to_string(newest + 1), poll.pcRoundTime, false},
          Case{"the drawn round's time", poll.pcRoundId, fake.roundTimeField(newest, year), true},
          Case{"no round time", poll.pcRoundId, "", true}}) {
        site.pcRoundId = c.roundId;
        site.pcRoundTime = c.roundTime;
        const SubmitResult result = adapter.submit(http, site, slipOf({{5, 10}}, newest));
        EXPECT_EQ(result.requestMade, c.posted) << c.what;
        EXPECT_EQ(result.message, c.posted ? "投注失败" : "") << c.what;
        EXPECT_TRUE(fake.game().bets().empty()) << c.what;
    }
    // The poll's own values make the same slip go through, which shows that each refusal came from
    // the changed field.
    site.pcRoundId = poll.pcRoundId;
    site.pcRoundTime = poll.pcRoundTime;
    EXPECT_EQ(adapter.submit(http, site, slipOf({{5, 10}}, newest)).message, "投注成功");
    EXPECT_EQ(fake.game().bets().size(), 1u);
}

// A bet form must carry the withdraw count the pages show now: the same form with an older
// page's count (an adapter that kept the login page's) is refused, with the new one taken.
TEST_P(PcDanDanSiteTest, ABetFormWithAnOlderPagesWithdrawCountIsRefused) {
    logInAndPoll();
    fake.setTickOnPoll(false);
    const SubmitResult first =
        adapter.submit(http, site, slipOf({{5, 10}}, fake.game().newest().issue));
    ASSERT_EQ(first.message, "投注成功");
    // This is the exact body the site accepted. After the count changes to 4, it is posted again
    // unchanged.
    const std::string taken = fake.site().requestsTo("/play/pg28InsertDo.aspx").back().body;
    fake.setWithdrawCount(4);
    auto post = [&](const std::string& body) {
        return http.request(fake.site().url("/play/pg28InsertDo.aspx"), HttpMethod::Post, body, "")
            .body;
    };
    EXPECT_NE(post(taken).find("投注失败"), std::string::npos);
    EXPECT_EQ(fake.game().bets().size(), 1u);
    const std::string renewed = replaceAll(taken, "WithdrawCount=3&", "WithdrawCount=4&");
    // This checks that the replace took effect; otherwise the second post would just repeat the
    // refused one.
    ASSERT_NE(renewed, taken);
    EXPECT_NE(post(renewed).find("投注成功"), std::string::npos);
    EXPECT_EQ(fake.game().bets().size(), 2u);
}

// The odds page knows a round by its id: asked with the issue it shows no odds.
TEST_P(PcDanDanSiteTest, TheOddsPageKnowsRoundsByTheirId) {
    logInAndPoll();
    const long long next = fake.game().nextIssue();
    auto odds = [&](const std::string& lid) {
        return http
            .request(fake.site().url("/play/pgMy28Detail.aspx?LID=" + lid), HttpMethod::Get, "", "")
            .body;
    };
    // number_0.gif on the page shows that odds are listed.
    EXPECT_EQ(odds(std::to_string(next)).find("number_0.gif"), std::string::npos);
    EXPECT_NE(odds(PcDanDanFake::roundIdOf(next)).find("number_0.gif"), std::string::npos);
}

TEST_P(PcDanDanSiteTest, ABetPageWithoutTheWithdrawCountPostsNothing) {
    logInAndPoll();
    // With the count hidden, the adapter stops after the bet page. It posts nothing and reports an
    // error that contains the site's label for that count.
    fake.setWithdrawCountShown(false);
    const std::size_t before = fake.game().bets().size();
    SubmitResult result = adapter.submit(http, site, slipOf({{5, 10}}, fake.game().newest().issue));
    EXPECT_FALSE(result.requestMade);
    EXPECT_NE(result.error.find("提款次数"), std::string::npos);
    EXPECT_NE(fake.site().requests().back().path, "/play/pg28InsertDo.aspx");
    EXPECT_EQ(fake.game().bets().size(), before);
}

TEST_P(PcDanDanSiteTest, RecordValuesReadRightInBothCellShapes) {
    logInAndPoll();
    const long long issue = fake.game().newest().issue + 1;
    adapter.submit(http, site, slipOf({{5, 991}, {6, 983}}, fake.game().newest().issue));
    // Both cell shapes must give the same rows, newest first. Row 0 is this bet: 991 + 983 = 1974.
    for (bool tight : {false, true}) {
        fake.setTightRecordCells(tight);
        RecordResult record = adapter.betRecord(http, site);
        ASSERT_TRUE(record.listed);
        const std::vector<FakeBet> listed = fake.game().recordRows();
        ASSERT_EQ(record.rows.size(), listed.size()) << tight;  // this bet and earlier ones
        ASSERT_GE(listed.size(), 4u);
        EXPECT_EQ(record.rows[0].issue, std::to_string(issue)) << tight;
        EXPECT_EQ(record.rows[0].bet, "1974") << tight;
        for (std::size_t i = 0; i < listed.size(); ++i) {
            EXPECT_EQ(record.rows[i].issue, std::to_string(listed[i].issue)) << tight << i;
            EXPECT_EQ(record.rows[i].bet, std::to_string(listed[i].total)) << tight << i;
            EXPECT_EQ(record.rows[i].won, std::to_string(listed[i].won)) << tight << i;
        }
    }
}

TEST_P(PcDanDanSiteTest, SubmitToADeadSiteSaysTheBetWasNotSent) {
    // Nothing answers on port 1, so no request is made, an error is given and there is no site
    // message.
    site.host = "127.0.0.1:1";
    SubmitResult result = adapter.submit(http, site, slipOf({{5, 10}}, 100));
    EXPECT_FALSE(result.requestMade);
    EXPECT_NE(result.error, "");
    EXPECT_EQ(result.message, "");
}

TEST_P(PcDanDanSiteTest, RecordIsPendingBeforeTheDrawAndSettledAfter) {
    logInAndPoll();
    fake.setTickOnPoll(false);
    const long long newest = fake.game().newest().issue;
    adapter.submit(http, site, slipOf({{3, 600}, {20, 900}}, newest));
    RecordResult before = adapter.betRecord(http, site);
    EXPECT_EQ(before.record.issue, std::to_string(newest + 1));
    EXPECT_EQ(before.record.bet, "1500");
    EXPECT_EQ(before.record.won, "0");
    EXPECT_EQ(before.record.status, "-");  // "0": not drawn yet, read as pending ("-")

    // Running the clock to the draw settles the bet, after which the status reads "1".
    fake.game().advance(fake.game().secondsLeft());
    const FakeBet bet = fake.game().lastBet();
    ASSERT_TRUE(bet.settled);
    RecordResult after = adapter.betRecord(http, site);
    EXPECT_EQ(after.record.issue, std::to_string(newest + 1));
    EXPECT_EQ(after.record.bet, "1500");
    EXPECT_EQ(after.record.won, std::to_string(bet.won));
    EXPECT_EQ(after.record.status, "1");
}

INSTANTIATE_TEST_SUITE_P(Layouts, PcDanDanSiteTest, ::testing::ValuesIn(kLayouts), layoutTestName);

// The poll page as recorded, with a draw time to turn into the open round's time.
std::string pollPage(const std::string& drawTime) {
    // In the recorded poll page, the balance is 1,000. Round 101 is open with a chkwin link, and
    // round 100 shows its draw time and the result 1 + 2 + 3 = 6.
    return "<html><body>金蛋:<b>1,000</b>\n<tr><td bgcolor=\"#FFFaC7\">101</td><td>"
           "<a href=\"javascript:chkResult('', '-1')\">-</a><a href=\"javascript:chkwin('0', "
           "'101')\">投注</a></td></tr>\n<tr><td bgcolor=\"#FFFaC7\">100</td><td "
           "bgcolor=\"#FFFFFF\">" +
           drawTime + "</td><td><a href=\"javascript:chkResult('1 + 2 + 3 = 6')\">看</a></td></tr>";
}

// The round time is the draw time plus five minutes in the network year, form-encoded as
// YYYY-MM-DD+HH%3AMM. Cases: 12-31 23:58 rolls into the next year; 02-28 23:57 reaches 02-29 in
// 2016 but 03-01 in 2017. A missing minute counts as 00, giving 09:05. An impossible date, an
// empty field or text gives an empty time. The round id and the newest draw are read in every
// case.
TEST(PcDanDanRoundTime, FiveMinutesAfterTheDrawInTheNetworkYear) {
    struct Case {
        const char* drawTime;
        int year;
        const char* roundTime;
    };
    for (const Case& c :
         {Case{"12-31 23:58", 2016, "2017-01-01+00%3A03"},
          Case{"02-28 23:57", 2016, "2016-02-29+00%3A02"},
          Case{"02-28 23:57", 2017, "2017-03-01+00%3A02"},
          Case{"03-05 09:10", 2017, "2017-03-05+09%3A15"},
          Case{"03-05 09", 2017, "2017-03-05+09%3A05"}, Case{"02-30 10:00", 2017, ""},
          Case{"", 2017, ""}, Case{"开奖中", 2017, ""}}) {
        RecordedHttp http;
        http.answer("http://h/play/pgl.aspx", pollPage(c.drawTime));
        SiteContext site = contextFor("pc28", "", "h");
        site.networkYear = c.year;
        PollResult poll = siteAdapterFor("pc28")->poll(http, site);
        EXPECT_EQ(poll.pcRoundTime, c.roundTime) << c.drawTime;
        EXPECT_EQ(poll.pcRoundId, "101");
        ASSERT_TRUE(poll.newest);
        EXPECT_EQ(poll.newest->handOver(), "100|123|6/");
    }
}

TEST(PcDanDanPages, BrokenPagesGiveEmptyResults) {
    const std::string full = pollPage("12-31 23:58");
    // Empty and random answers are checked with the flag true. Cut-off copies of the real poll
    // page and nested unclosed openings are checked with false.
    for (const std::string& bytes : {std::string(), randomBytes(5000, 1), randomBytes(300, 2)}) {
        SameAnswerHttp http(bytes);
        expectBrokenPagesHandled(http, contextFor("pc28", "", "h"), true);
    }
    for (const std::string& bytes : {full.substr(0, full.size() / 2), full.substr(0, 40),
                                     std::string("chkResult('chkResult('chkResult('")}) {
        SameAnswerHttp http(bytes);
        expectBrokenPagesHandled(http, contextFor("pc28", "", "h"), false);
    }
}

}  // namespace
}  // namespace brennix::test
