// `brennix-cli play` on a game site, as far as a fake site shows it without the site's
// own pages: the game from the menu and sever.ini, the captcha fetched into the session,
// saved and typed, the password kept off the command line and out of every output, and a
// failed login. Also the "# bet" line's 28 stakes on the test game.

#include "core/IniFile.h"
#include "core/Text.h"
#include "fakesites/FakeSite.h"
#include "support/BetTrace.h"
#include "support/CliRun.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>

namespace {

namespace fs = std::filesystem;

using brennix::test::CliRun;

const std::string kPicture = std::string("\x89PNG\r\n\x1a\n", 8) + "fake picture";

class SitePlayCommand : public ::testing::Test {
  protected:
    SitePlayCommand() : m_root(m_dir.path()) {
        ::unsetenv("BRENNIX_PASSWORD");
        m_site.server().Get("/vcode.php", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kPicture, "image/png");
        });
        brennix::IniFile servers(m_root / "sever.ini");
        servers.set("得胜28", "sever", m_site.host());
        servers.set("魔豆皮", "sever", m_site.host());
        servers.save();
        brennix::IniFile config(m_root / "config.ini");
        config.set("setting", "download", "2");
        config.save();
    }
    ~SitePlayCommand() override { ::unsetenv("BRENNIX_PASSWORD"); }

    // Runs play with `input` on standard input; standard error is kept apart.
    CliRun run(const std::string& arguments, const std::string& input = {}) {
        const fs::path in = m_root / "stdin.txt";
        std::ofstream(in, std::ios::binary) << input;
        CliRun result = brennix::test::runCli(
            "play --dir '" + m_root.string() + "' " + arguments,
            "2>'" + (m_root / "stderr.txt").string() + "' <'" + in.string() + "'");
        result.err = brennix::test::readBytes(m_root / "stderr.txt");
        return result;
    }

    brennix::test::TempDir m_dir;
    fs::path m_root;
    brennix::test::FakeSite m_site;
};

TEST_F(SitePlayCommand, TheCaptchaIsSavedAndTypedAndAFailedLoginExitsWithOne) {
    const CliRun result =
        run("--game dswbj28 --account player --rounds 0", "s3cr&t=pw\n8k3d\nleft over\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.out.find("# 提示: 登陆失败！刷新验证码后重新输入\n"), std::string::npos)
        << result.out;
    // The picture was fetched into the session and saved for the user to read.
    ASSERT_EQ(m_site.requestsTo("/vcode.php").size(), 1u);
    EXPECT_EQ(brennix::test::readBytes(m_root / "captcha.png"), kPicture);
    EXPECT_NE(result.err.find("captcha picture saved to "), std::string::npos) << result.err;
    // No round was played and the password shows nowhere.
    EXPECT_EQ(result.out.find("balance="), std::string::npos);
    EXPECT_EQ(result.out.find("s3cr&t=pw"), std::string::npos);
    EXPECT_EQ(result.err.find("s3cr&t=pw"), std::string::npos);
}

TEST_F(SitePlayCommand, PasswordFromTheEnvironmentAndCaptchaFromTheCommandLine) {
    ::setenv("BRENNIX_PASSWORD", "env-pass", 1);
    const CliRun result = run("--game dswbj28 --code 4 --account player --captcha 8k3d --rounds 0");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(m_site.requestsTo("/vcode.php").size(), 1u);  // still fetched: the site binds it
    EXPECT_FALSE(fs::exists(m_root / "captcha.png"));
    EXPECT_EQ(result.err.find("captcha"), std::string::npos) << result.err;
    EXPECT_EQ(result.out.find("env-pass"), std::string::npos);
}

TEST_F(SitePlayCommand, MoDouPiNeedsNoCaptcha) {
    ::setenv("BRENNIX_PASSWORD", "pw", 1);
    const CliRun result = run("--game mdpjs28 --account player --rounds 0");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(m_site.requestsTo("/vcode.php").empty());
    EXPECT_EQ(result.err, "");
}

TEST_F(SitePlayCommand, UnusableSiteArgumentsExitWithTwo) {
    for (const char* arguments :
         {"--game dswbj28 --rounds 0", "--game nosuchgame --account a",
          "--game dswbj28 --code 99 --account a", "--game dswbj28 --account a --rounds -1"}) {
        const CliRun result = run(arguments, "pw\n");
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_TRUE(m_site.requests().empty()) << arguments;
    }
}

TEST(PlayCommandBetLine, EveryBetListsItsTwentyEightStakes) {
    brennix::test::TempDir dir;
    const CliRun result = brennix::test::runCli("play --dir '" + dir.path().string() +
                                                   "' --fast --auto --rounds 30 --seed 4");
    ASSERT_EQ(result.exitCode, 0);
    const auto bets = brennix::test::betLines(result.out);
    for (const auto& bet : bets) {
        ASSERT_EQ(bet.stakes.size(), 28u) << bet.text;
        long long sum = 0;
        for (const auto& item : bet.stakes) {
            ASSERT_TRUE(std::regex_match(item, std::regex(R"(\d+)"))) << bet.text;
            sum += std::stoll(item);
        }
        EXPECT_EQ(sum, bet.total) << bet.text;
    }
    EXPECT_FALSE(bets.empty());
}

}  // namespace
