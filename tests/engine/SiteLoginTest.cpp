// The site session's captcha, login and history download, against a scripted site.

#include "SiteSessionTestSupport.h"
#include "core/IniFile.h"
#include "core/Text.h"
#include "sites/GameCatalogue.h"

#include <set>

namespace brennix::test {
namespace {

using SiteLogin = SiteSessionFixture;

// Wraps scripted draws into a history page whose other fields keep their defaults, so a test can
// fill site.pages by page number in one line.
HistoryPage pageOf(std::vector<SiteDraw> draws) {
    HistoryPage page;
    page.draws = std::move(draws);
    return page;
}

// Two captcha fetches in flight: both requests go out, but only the answer to the later click
// reaches captchaShown.
TEST_F(SiteLogin, CaptchaIsFetchedFromTheGamesAddressAndOnlyTheNewestShows) {
    selectGame("pc28", "", "site.test:8080");
    std::vector<std::string> shown;
    auto keep = session().captchaShown.connect([&](const std::string& b) { shown.push_back(b); });
    // The body holds a NUL byte, so the string is built with an explicit length of 8; a plain
    // literal would stop at "GIF89a" and the byte comparison below would not test binary data.
    http.answer("http://site.test:8080/VerifyCode_Login.aspx", std::string("GIF89a\0x", 8));
    ASSERT_TRUE(session().fetchCaptcha());
    // Both fetches are queued before runJobs, so the first answer arrives after the second request
    // was made and counts as stale.
    ASSERT_TRUE(session().fetchCaptcha());  // a click before the first picture came
    runJobs();
    ASSERT_EQ(http.calls.size(), 2u);
    EXPECT_EQ(http.calls[0].method, HttpMethod::Get);
    ASSERT_EQ(shown.size(), 1u);  // the first answer is stale
    EXPECT_EQ(shown[0], std::string("GIF89a\0x", 8));

    // 聚享游 asks the "old" host; a failed fetch shows an empty picture.
    selectGame("jxypc28", "Luck28", "game.jxy.test");
    ASSERT_TRUE(session().fetchCaptcha());
    runJobs();
    EXPECT_EQ(http.calls.back().url, "http://old.jxy.test/authCode.php?s=login");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "");
}

TEST_F(SiteLogin, GamesWithoutCaptchaFetchNothing) {
    // For each of these games fetchCaptcha returns false at once, and even after the queue runs no
    // HTTP call exists.
    for (const char* id : {"bbxy28", "bbkx16", "mdpbt28", "qz28"}) {
        selectGame(id);
        EXPECT_FALSE(session().fetchCaptcha()) << id;
    }
    runJobs();
    EXPECT_TRUE(http.calls.empty());
}

TEST_F(SiteLogin, SuccessLogsShowsTheIdAndLoadsThePagesOldestFirst) {
    selectGame("dswbj28", "4", "ds.test");
    // The page-state setting is not used by the login call; it reaches the history page requests
    // through their context (contexts[1]).
    settings({{"download", "3"}, {kPcPageStateKey, "%2FwEPDw"}});
    // A successful result carries the player id, which ends up in status bar field 1.
    site.loginResult = {LoginResult::Outcome::Success, "556677", {}, {}};
    site.pages[1] = pageOf({{"1005", "1", "2", "3", "6"}, {"1004", "9", "9", "9", "27"}});
    site.pages[2] = pageOf({{"1003", "0", "0", "1", "1"}, {"1002", "5", "5", "5", "15"}});
    site.pages[3] = pageOf({{"1001", "2", "2", "2", "6"}});
    std::vector<std::pair<int, int>> progress;
    int finished = 0;
    std::vector<bool> logins;
    auto s1 = session().historyProgress.connect([&](int n, int of) {
        progress.push_back({n, of});
    });
    auto s2 = session().historyFinished.connect([&] { ++finished; });
    auto s3 = session().loginFinished.connect([&](bool ok) { logins.push_back(ok); });

    // The account and password hold non-ASCII, '@', '&' and '=' so the checks below prove they
    // reach the site unchanged.
    session().login({"玩家@x", "p&w=1", "ab12"});
    // busy() is true as soon as the login is queued and turns false only after the whole download
    // finished.
    EXPECT_TRUE(session().busy());
    runJobs();

    ASSERT_EQ(site.logins.size(), 1u);
    EXPECT_EQ(site.logins[0].account, "玩家@x");
    EXPECT_EQ(site.logins[0].password, "p&w=1");
    EXPECT_EQ(site.logins[0].captcha, "ab12");
    EXPECT_EQ(site.contexts[0].gameId, "dswbj28");
    EXPECT_EQ(site.contexts[0].gameCode, "4");
    EXPECT_EQ(site.contexts[0].host, "ds.test");
    EXPECT_EQ(site.contexts[1].pageState, "%2FwEPDw");  // the history pages carry the setting
    // With download set to 3, pages 1, 2 and 3 are each asked once, in that order, and progress
    // reports n of 3 for each.
    EXPECT_EQ(site.pagesAsked, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(logins, std::vector<bool>{true});
    EXPECT_EQ(engine.statusBar().field(1), "556677");
    EXPECT_TRUE(messages.empty());

    const auto& lines = engine.log().lines();
    std::vector<std::pair<int, std::string>> got;
    for (const auto& line : lines) got.push_back({line.colour, line.text});
    // The page lines update one line of the pane (a stream of the log gets each of them).
    const std::vector<std::pair<int, std::string>> expected = {
        {128, "登陆游戏成功等待下载数据..."},
        {255, "正在下载第3页数据..."},
        {0, "数据获取完毕，想获取更多数据在设置中设置"}};
    // Only the first three lines are compared: the per-page lines collapse into one, so after
    // three pages it reads page 3.
    ASSERT_GE(got.size(), expected.size());
    EXPECT_EQ(std::vector(got.begin(), got.begin() + 3), expected);

    const DrawHistory& history = engine.history();
    // Two draws from each of pages 1 and 2 and one from page 3 give five rows, newest (1005) in
    // row 0 and 1001 in row 4.
    ASSERT_EQ(history.rowCount(), 5);
    EXPECT_EQ(history.issueText(0), "1005");
    EXPECT_EQ(history.issueText(4), "1001");
    // Row 1 is issue 1004, drawn 9, 9, 9: digits "999" and sum 27.
    EXPECT_EQ(history.digits(1), "999");
    EXPECT_EQ(history.sum(1), 27);
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(engine.roundCycle().running());
    EXPECT_FALSE(session().busy());
}

TEST_F(SiteLogin, FailureShowsTheMessageAndMayBeTriedAgain) {
    selectGame("douwanbj28", "4");
    settings({{"download", "2"}});
    // The fourth field is the transport error; it is logged after "登陆请求失败: " while the user sees
    // only the fixed failure message.
    site.loginResult = {LoginResult::Outcome::Failure, {}, {}, "connection refused (site.test)"};
    std::vector<bool> logins;
    auto s = session().loginFinished.connect([&](bool ok) { logins.push_back(ok); });
    session().login({"a", "b", "c"});
    runJobs();
    EXPECT_EQ(messages, std::vector<std::string>{"登陆失败！刷新验证码后重新输入"});
    EXPECT_EQ(logins, std::vector<bool>{false});
    // A failed login downloads nothing, starts no round and leaves the status bar id empty.
    EXPECT_TRUE(site.pagesAsked.empty());
    EXPECT_FALSE(engine.roundCycle().running());
    EXPECT_EQ(engine.statusBar().field(1), "");
    ASSERT_EQ(logWith("登陆请求失败").size(), 1u);
    EXPECT_EQ(logWith("登陆请求失败")[0].text, "登陆请求失败: connection refused (site.test)");
    EXPECT_TRUE(logWith("登陆游戏成功").empty());

    // Pressed again, now with the right captcha.
    EXPECT_FALSE(session().busy());
    // busy() was false after the failure, so this second press is accepted; download 2 now asks
    // exactly pages 1 and 2.
    site.loginResult = {LoginResult::Outcome::Success, "1", {}, {}};
    session().login({"a", "b", "d"});
    runJobs();
    EXPECT_EQ(logins, (std::vector<bool>{false, true}));
    EXPECT_EQ(site.pagesAsked, (std::vector<int>{1, 2}));
}

// An Alert outcome shows the site's own text (third field) in place of the usual failure message,
// and nothing is downloaded.
TEST_F(SiteLogin, TheSitesAlertIsShownInsteadOfTheFailureMessage) {
    selectGame("klzxy28", "luck");
    site.loginResult = {LoginResult::Outcome::Alert, {}, "您的帐号已在其它地方登陆", {}};
    session().login({"a", "b", "c"});
    runJobs();
    EXPECT_EQ(messages, std::vector<std::string>{"您的帐号已在其它地方登陆"});
    EXPECT_TRUE(site.pagesAsked.empty());
}

// Control characters and escape sequences each become one U+FFFD, a CR LF pair becomes one space,
// and the text is cut to 200 characters.
TEST_F(SiteLogin, TheSitesAlertIsShownPrintableAndBounded) {
    selectGame("klzxy28", "luck");
    const struct {
        std::string alert, shown;
    } cases[] = {
        {"帐号\x1b[31m已\r\n冻结\x07", "帐号\uFFFD已 冻结\uFFFD"},
        {std::string(5000, 'x'), std::string(200, 'x')},
        {"  \r\n ", kLoginFailedMessage},  // nothing to show: the usual failure text
    };
    for (const auto& c : cases) {
        // Cleared per case so each login must add exactly one message.
        messages.clear();
        site.loginResult = {LoginResult::Outcome::Alert, {}, c.alert, {}};
        session().login({"a", "b", "c"});
        runJobs();
        EXPECT_EQ(messages, std::vector<std::string>{c.shown}) << c.alert.substr(0, 20);
    }
}

// The second press finds the login still queued (no runJobs yet), so the queue holds one job only.
TEST_F(SiteLogin, ASecondPressWhileTheLoginRunsIsIgnored) {
    selectGame("dswbj28", "4");
    session().login({"a", "b", "c"});
    session().login({"a", "b", "c"});
    EXPECT_EQ(queue.size(), 1u);
}

// Page 2 answers with a stop: download 5 asks no page after it, the stop text is logged in colour
// 128, and the two rows from page 1 stay.
TEST_F(SiteLogin, AStoppedPageEndsTheDownloadAndKeepsWhatWasRead) {
    selectGame("pc28", "");
    settings({{"download", "5"}});
    site.pages[1] = pageOf({{"20", "1", "1", "1", "3"}, {"19", "2", "2", "2", "6"}});
    HistoryPage refused;
    refused.stop = true;
    refused.stopMessage = "不具备双IP登录条件,请登录";
    site.pages[2] = refused;
    loginAndLoad();
    EXPECT_EQ(site.pagesAsked, (std::vector<int>{1, 2}));
    const auto stop = logWith("不具备双IP登录条件");
    ASSERT_EQ(stop.size(), 1u);
    EXPECT_EQ(stop[0].colour, 128);
    ASSERT_EQ(logWith("正在下载第").size(), 1u);
    EXPECT_EQ(logWith("正在下载第")[0].text, "正在下载第2页数据...");
    EXPECT_EQ(logWith("数据获取完毕").size(), 1u);
    EXPECT_EQ(engine.history().rowCount(), 2);
    EXPECT_TRUE(engine.roundCycle().running());
}

// A page that failed with an error does not end the download: page 3 is still asked, and its row
// joins page 1's for two rows.
TEST_F(SiteLogin, AFailedPageIsLoggedAndTheNextOneTried) {
    selectGame("dswbj28", "4");
    settings({{"download", "3"}});
    HistoryPage failed;
    failed.error = "timed out after 15 s";
    site.pages[1] = pageOf({{"9", "1", "1", "1", "3"}});
    site.pages[2] = failed;
    site.pages[3] = pageOf({{"7", "0", "0", "0", "0"}});
    loginAndLoad();
    EXPECT_EQ(site.pagesAsked, (std::vector<int>{1, 2, 3}));
    const auto lines = logWith("第2页数据下载失败");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "第2页数据下载失败: timed out after 15 s");
    // The failure stays in the pane: the next page's line comes after it.
    std::vector<std::string> pages;
    // "页数据" matches both the progress lines and the failure line, so this list shows their order
    // in the log.
    for (const auto& line : logWith("页数据")) pages.push_back(line.text);
    EXPECT_EQ(pages, (std::vector<std::string>{"正在下载第2页数据...",
                                               "第2页数据下载失败: timed out after 15 s",
                                               "正在下载第3页数据..."}));
    EXPECT_EQ(engine.history().rowCount(), 2);
}

// With download 0 no page is asked, the finished line is still logged and the round starts on an
// empty history.
TEST_F(SiteLogin, NoPagesToReadLoadsAnEmptyHistoryAndStartsTheRound) {
    selectGame("dswbj28", "4");
    settings({{"download", "0"}});
    loginAndLoad();
    EXPECT_TRUE(site.pagesAsked.empty());
    EXPECT_EQ(engine.history().rowCount(), 0);
    EXPECT_EQ(logWith("数据获取完毕").size(), 1u);
    EXPECT_TRUE(engine.roundCycle().running());
}

// The ten game's draws have sums without digits; its board shows box 10 but hides 0 and 11.
TEST_F(SiteLogin, TheTenGameLoadsResultsWithoutDigitsAndHidesItsBoxes) {
    selectGame("douwanjs10", "15");
    settings({{"download", "1"}});
    site.pages[1] = pageOf({{"301", "", "", "", "7"}, {"300", "", "", "", "10"}});
    loginAndLoad();
    ASSERT_EQ(engine.history().rowCount(), 2);
    EXPECT_EQ(engine.history().digits(0), "");
    EXPECT_EQ(engine.history().sum(0), 7);
    EXPECT_EQ(engine.board().variant(), GameVariant::V10);
    EXPECT_FALSE(engine.board().isVisible(0));
    EXPECT_FALSE(engine.board().isVisible(11));
    EXPECT_TRUE(engine.board().isVisible(10));
}

// Boxes 3 to 18 show for this game; the checks test both edges and the boxes just outside them.
TEST_F(SiteLogin, TheSixteenGameHidesItsBoxes) {
    selectGame("bbkx16", "happy");
    settings({{"download", "1"}});
    site.pages[1] = pageOf({{"50", "1", "2", "3", "6"}});
    loginAndLoad();
    EXPECT_FALSE(engine.board().isVisible(2));
    EXPECT_TRUE(engine.board().isVisible(3));
    EXPECT_TRUE(engine.board().isVisible(18));
    EXPECT_FALSE(engine.board().isVisible(19));
}

TEST_F(SiteLogin, TheNetworkYearComesFromItsHookOrTheLocalClock) {
    selectGame("pc28", "");
    // Without a hook the year comes from the local clock; a set hook replaces it.
    EXPECT_EQ(session().context().networkYear, localYear());
    session().setNetworkYear([] { return 2016; });
    EXPECT_EQ(session().context().networkYear, 2016);
}

// With no workers nothing is queued: login leaves busy() false, fetchCaptcha returns false and the
// site sees no login.
TEST_F(SiteLogin, WithoutWorkersNothingStarts) {
    selectGame("dswbj28", "4");
    session().setWorkers(nullptr);
    session().login({"a", "b", "c"});
    EXPECT_FALSE(session().busy());
    EXPECT_FALSE(session().fetchCaptcha());
    EXPECT_TRUE(site.logins.empty());
}

// The program ships sever.ini (GBK) with the nine site sections and no addresses.
TEST(ShippedServerFile, HasEveryMenuSectionWithAnEmptyAddress) {
    const auto file = std::filesystem::path(BRENNIX_SOURCE_DIR) / "resources/program/sever.ini";
    ASSERT_TRUE(std::filesystem::exists(file));
    const IniFile ini = IniFile::load(file);
    std::set<std::string> sections;
    // Several catalogue entries may share one section; the set keeps each once, and nine distinct
    // sections are expected.
    for (const GameChoice& choice : gameCatalogue()) sections.insert(choice.section);
    EXPECT_EQ(sections.size(), 9u);
    for (const std::string& section : sections) {
        // has() tells a missing key from an empty one, so each section must list "sever" and leave
        // it empty.
        EXPECT_TRUE(ini.has(section, "sever")) << section;
        EXPECT_EQ(ini.get(section, "sever"), "") << section;
    }
}

}  // namespace
}  // namespace brennix::test
