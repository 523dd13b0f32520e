// What a site says reaches `brennix-cli play` printable: an escape sequence in the balance,
// in a login alert or in PC蛋蛋's answer to a bet is shown as a replacement character, never
// sent raw to the terminal or into the log. A sever.ini address that is not host[:port]
// gets the "网址无效" line and no request at all.

#include "core/IniFile.h"
#include "core/Text.h"
#include "fakesites/FakeSite.h"
#include "fakesites/FakeSites.h"
#include "fakesites/KuaiLeZhuanFake.h"
#include "support/CliRun.h"
#include "support/ProgramFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using brennix::test::CliRun;
using brennix::test::FakeSite;

const std::string R = "\xEF\xBF\xBD";  // U+FFFD
// Clears the screen, retitles the terminal and colours what follows.
const std::string kEscapes = "\x1b[2J\x1b]0;owned\x07\x1b[31m";

// No ESC, no C1 control (U+0080..U+009F) and no other C0 control but TAB and LF.
void expectPrintable(const std::string& out) {
    EXPECT_EQ(out.find('\x1b'), std::string::npos);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        EXPECT_FALSE(c < 0x20 && c != '\t' && c != '\n') << "control " << int(c) << " at " << i;
        EXPECT_FALSE(c == 0xC2 && i + 1 < out.size() &&
                     static_cast<unsigned char>(out[i + 1]) <= 0x9F)
            << "C1 control at " << i;
    }
}

void replaceIn(std::string& body, const std::string& from, const std::string& to) {
    body = brennix::replaceAll(body, from, to);
}

TEST(SitePlayOutsideText, ABalanceAndABetAnswerWithEscapesArePrintedPrintable) {
    brennix::test::TempDir dir;
    const brennix::GameChoice* choice = brennix::test::menuItem("pc28");
    ASSERT_NE(choice, nullptr);
    auto fake = brennix::test::startFake(*choice, dir.path());
    ASSERT_TRUE(fake);
    brennix::test::writeSiteFolder(dir.path(), choice->section, fake->host(), fake->settings);
    fake->site().setAnswerFilter([](const httplib::Request& req, httplib::Response& res) {
        if (req.path == "/play/pgl.aspx" && req.method == "GET")  // the balance
            replaceIn(res.body, "</span></div>", kEscapes + "</span></div>");
        if (req.path == "/play/pg28InsertDo.aspx")  // the answer to a bet
            replaceIn(res.body, "投注成功", "投注" + kEscapes + "成功\r\n# forged");
    });
    ::setenv("BRENNIX_PASSWORD", fake->login().password.c_str(), 1);
    const CliRun result = brennix::test::runCli(
        "play --dir '" + dir.path().string() + "' --game pc28 --account '" +
            fake->login().account + "' --captcha '" + fake->login().captcha +
            "' --fast --auto --rounds 4 --tables",
        "2>&1 </dev/null");
    ::unsetenv("BRENNIX_PASSWORD");
    fake->site().setAnswerFilter({});

    ASSERT_EQ(result.exitCode, 0) << result.out;
    ASSERT_FALSE(fake->game().bets().empty()) << result.out;
    expectPrintable(result.out);
    EXPECT_NE(result.out.find("\nbalance="), std::string::npos);
    EXPECT_NE(result.out.find(R + " profit="), std::string::npos) << result.out;  // the balance
    EXPECT_NE(result.out.find("] 投注" + R + R + R + "成功 # forged\n"), std::string::npos)
        << result.out;
    EXPECT_EQ(result.out.find("\n# forged"), std::string::npos);
    // The log section of --tables holds the same line.
    bool inLog = false;
    for (const std::string& line : brennix::test::section(result.out, "log"))
        inLog = inLog || line.find("投注" + R + R + R + "成功 # forged") != std::string::npos;
    EXPECT_TRUE(inLog) << result.out;
}

TEST(SitePlayOutsideText, ALoginAlertWithEscapesIsShownPrintable) {
    brennix::test::KuaiLeZhuanFake fake("luck");
    brennix::test::TempDir dir;
    brennix::test::writeSiteFolder(dir.path(), "快乐赚", fake.host());
    fake.setElsewhereAlert(true);
    fake.site().setAnswerFilter([](const httplib::Request& req, httplib::Response& res) {
        if (req.path == "/userIndex.php") replaceIn(res.body, "alert('", "alert('" + kEscapes);
    });
    ::setenv("BRENNIX_PASSWORD", brennix::test::KuaiLeZhuanFake::kPassword, 1);
    const CliRun result = brennix::test::runCli(
        "play --dir '" + dir.path().string() + "' --game klzxy28 --account " +
            brennix::test::KuaiLeZhuanFake::kAccount + " --captcha " +
            brennix::test::KuaiLeZhuanFake::kCaptcha + " --rounds 1",
        "2>&1 </dev/null");
    ::unsetenv("BRENNIX_PASSWORD");
    fake.site().setAnswerFilter({});

    EXPECT_EQ(result.exitCode, 1) << result.out;
    expectPrintable(result.out);
    EXPECT_NE(result.out.find("# 提示: " + R + R + R + "您的账号已在其他地方登陆，请重新登录！\n"),
              std::string::npos)
        << result.out;
}

// sever.ini's address with a user-info part would send the login to the host after "@";
// with a path or a scheme it is no address either. Nothing reaches the site or the other.
TEST(SitePlayOutsideText, ASeverIniAddressThatIsNotHostAndPortIsRefused) {
    FakeSite site;
    FakeSite other;
    for (const std::string& value :
         {site.host() + "@" + other.host(), "user@" + site.host(), site.host() + "/login",
          "http://" + site.host()}) {
        SCOPED_TRACE(value);
        brennix::test::TempDir dir;
        brennix::writeIniValue(dir.path() / "sever.ini", "得胜28", "sever", value);
        ::setenv("BRENNIX_PASSWORD", "secret", 1);
        const CliRun result = brennix::test::runCli(
            "play --dir '" + dir.path().string() +
                "' --game dswbj28 --account player --captcha 1234 --rounds 1",
            "2>&1 </dev/null");
        ::unsetenv("BRENNIX_PASSWORD");
        EXPECT_EQ(result.exitCode, 1) << result.out;
        EXPECT_NE(result.out.find("] sever.ini [得胜28] 网址无效(" + value + ")\n"),
                  std::string::npos)
            << result.out;
    }
    EXPECT_TRUE(site.requests().empty());
    EXPECT_TRUE(other.requests().empty());
}

}  // namespace
