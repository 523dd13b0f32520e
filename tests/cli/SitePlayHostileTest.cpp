// `brennix-cli play --fast --auto` against fakes that serve one hostile page among their
// normal ones: a page of megabytes, a poll showing a far-future issue, a countdown of
// 99999 seconds. Every run ends by itself and goes on betting on the normal pages.

#include "core/Text.h"
#include "fakesites/Base64.h"
#include "fakesites/FakeGame.h"
#include "fakesites/FakeSite.h"
#include "fakesites/FakeSites.h"
#include "fakesites/HostilePages.h"
#include "support/BetTrace.h"
#include "support/CliRun.h"
#include "support/ProgramFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <stdexcept>

namespace {

using brennix::GameChoice;
using brennix::test::repeatedTo;

struct HostileCase {
    const char* name;
    const char* gameId;
    const char* gameCode;
    const char* method;
    std::string path;
    std::string page;
    int skip;            // requests to the path answered normally first (login, history)
    // What the message log says about it; "": nothing (a page read and dropped, or a failed
    // poll, which like any other is logged only after three in a row).
    const char* logged;
};

std::vector<long long> betIssues(const std::string& out) {
    std::vector<long long> issues;
    for (const auto& line : brennix::test::betLines(out)) issues.push_back(line.issue);
    return issues;
}

const GameChoice& choiceOf(const std::string& gameId, const std::string& code) {
    for (const GameChoice& choice : brennix::gameCatalogue())
        if (choice.gameId == gameId && choice.gameCode == code) return choice;
    throw std::runtime_error("no menu item " + gameId);
}

class SitePlayHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(SitePlayHostile, TheRunEndsByItselfAndGoesOnBetting) {
    const HostileCase& c = GetParam();
    const GameChoice& choice = choiceOf(c.gameId, c.gameCode);
    brennix::test::TempDir dir;
    auto fake = brennix::test::startFake(choice, dir.path());
    ASSERT_TRUE(fake);
    brennix::test::writeSiteFolder(dir.path(), choice.section, fake->host(), fake->settings);
    fake->site().serveHostile(c.method, c.path, c.page, c.skip);
    ::setenv("BRENNIX_PASSWORD", fake->login().password.c_str(), 1);
    if (!fake->authorityFile.empty()) ::setenv("BRENNIX_CA_FILE", fake->authorityFile.c_str(), 1);
    std::string command = "play --dir '" + dir.path().string() + "' --game " + choice.gameId +
                          " --code '" + choice.gameCode + "' --account '" +
                          fake->login().account + "' --fast --auto --rounds 30";
    if (choice.captcha != brennix::CaptchaSource::None &&
        choice.captcha != brennix::CaptchaSource::NoCode)
        command += " --captcha '" + fake->login().captcha + "'";
    const brennix::test::CliRun result =
        brennix::test::runCli(command, "2>&1 </dev/null");
    ::unsetenv("BRENNIX_PASSWORD");
    ::unsetenv("BRENNIX_CA_FILE");

    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(fake->site().hostileServed(), 1);
    EXPECT_NE(result.out.find(c.logged), std::string::npos) << result.out;
    // Betting went on on the site's own issues, never on the bogus one.
    const std::vector<long long> issues = betIssues(result.out);
    EXPECT_GE(issues.size(), 2u) << result.out;
    for (long long issue : issues) EXPECT_LT(issue, 99999999999LL) << result.out;
    EXPECT_EQ(fake->game().bets().size(), issues.size());
}

std::vector<HostileCase> hostileCases() {
    const std::string klzPoll =
        "乐豆：5000<br><img src=\"/xq_1.png\"><img src=\"/xq_2.png\"><img src=\"/xq_3.png\">"
        "<a href=\"?luckNO=99999999999\">";
    return {
        {"DeShengHistory", "dswbj28", "4", "GET", "/sgame.php", repeatedTo("'kjnshow'>"), 0,
         "页面过大"},
        {"KuaiLeZhuanHistory", "klzxy28", "luck", "GET", "/luck/", repeatedTo("/xq_"), 0,
         "页面过大"},
        {"PcDanDanHistory", "pc28", "", "POST", "/play/pgl.aspx", repeatedTo("chkResult('"), 0,
         "页面过大"},
        {"PcDanDanPoll", "pc28", "", "GET", "/play/pgl.aspx",
         repeatedTo("chkResult('', '-1')"), 1, ""},
        // Below the size limit: read through and dropped.
        {"PcDanDanPollParsed", "pc28", "", "GET", "/play/pgl.aspx",
         "金蛋<b>5000<" + repeatedTo("chkResult('', '-1')", 3u << 19), 1, ""},
        {"BiTeBaPoll", "btbxy28", "luck", "GET", "/game/luck/getgameinfo.php",
         brennix::test::base64Encode(repeatedTo("@-@", 3u << 20)), 2, ""},
        {"BiTeBaPollParsed", "btbxy28", "luck", "GET", "/game/luck/getgameinfo.php",
         brennix::test::base64Encode(repeatedTo("@-@", 1u << 20)), 2, ""},
        {"FarFutureIssue", "klzxy28", "luck", "GET", "/luck", brennix::utf8ToGbk(klzPoll), 0,
         "期号异常: 网站给出第99999999999期"},
        {"LongCountdown", "ttzpc28", "bj", "GET", "/Luck28/lotteryInfo",
         "{\"countDown\":99999,\"x\":1}", 0, "倒计时异常: 网站给出99999秒"},
    };
}

INSTANTIATE_TEST_SUITE_P(Pages, SitePlayHostile, ::testing::ValuesIn(hostileCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
