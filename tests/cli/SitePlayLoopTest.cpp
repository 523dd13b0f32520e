// `brennix-cli play` against a fake game site (快乐赚): login and history only with the
// tables printed, the site's alert, and five automatic rounds whose every bet reached the
// site with exactly the stakes of its "# bet" line and settled once.

#include "core/Text.h"
#include "fakesites/KuaiLeZhuanFake.h"
#include "support/BetTrace.h"
#include "support/CliRun.h"
#include "support/ProgramFolder.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <regex>

namespace {

namespace fs = std::filesystem;

using brennix::test::CliRun;
using brennix::test::KuaiLeZhuanFake;

// Each test gets a fresh fake site and temporary program folder whose site entry points at the
// fake's host. The password goes through the environment, so it never appears on the command line.
class SitePlayLoop : public ::testing::Test {
  protected:
    // m_root is taken from m_dir, which is declared above it and so is constructed first; m_fake
    // is constructed before both.
    SitePlayLoop() : m_fake("luck"), m_root(m_dir.path()) {
        brennix::test::writeSiteFolder(m_root, "快乐赚", m_fake.host());
        m_fake.sessions().showCaptcha(KuaiLeZhuanFake::kCaptcha);  // typed before the picture comes
        ::setenv("BRENNIX_PASSWORD", KuaiLeZhuanFake::kPassword, 1);
    }
    // Removes the password so it does not carry over into later tests that run in the same
    // process.
    ~SitePlayLoop() override { ::unsetenv("BRENNIX_PASSWORD"); }

    // Stderr is merged into out so the checks see every line, and stdin is /dev/null so a prompt
    // fails instead of waiting.
    CliRun run(const std::string& arguments) {
        return brennix::test::runCli("play --dir '" + m_root.string() +
                                            "' --game klzxy28 --account " +
                                            KuaiLeZhuanFake::kAccount + " --captcha " +
                                            KuaiLeZhuanFake::kCaptcha + " " + arguments,
                                        "2>&1 </dev/null");
    }

    KuaiLeZhuanFake m_fake;
    brennix::test::TempDir m_dir;
    fs::path m_root;
};

TEST_F(SitePlayLoop, RoundsZeroLogsInLoadsTheHistoryAndPrintsTheTables) {
    // With zero rounds the run only logs in and downloads the history, then prints the tables
    // without betting.
    const CliRun result = run("--rounds 0 --tables");
    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("] 登陆游戏成功等待下载数据...\n"), std::string::npos);
    EXPECT_NE(result.out.find("] 正在下载第2页数据...\n"), std::string::npos);
    EXPECT_NE(result.out.find("] 数据获取完毕，想获取更多数据在设置中设置\n"), std::string::npos);
    const auto history = brennix::test::section(result.out, "history");
    const auto draws = m_fake.game().draws();
    // Each history row's first tab-separated field must be the issue of the fake's draw at the
    // same index, so the order matches the site's.
    ASSERT_EQ(history.size(), 40u);
    for (std::size_t row = 0; row < history.size(); ++row)
        EXPECT_EQ(history[row].substr(0, history[row].find('\t')),
                  std::to_string(draws[row].issue));
    EXPECT_FALSE(brennix::test::section(result.out, "system").empty());
    // The password taken from the environment must never be echoed.
    EXPECT_EQ(result.out.find(KuaiLeZhuanFake::kPassword), std::string::npos);
}

TEST_F(SitePlayLoop, TheSitesAlertIsShownAndTheRunEnds) {
    // The alert makes the run exit with 1 before the download finishes, so the completion line
    // never shows.
    m_fake.setElsewhereAlert(true);
    const CliRun result = run("--rounds 0");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.out.find("# 提示: "), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("数据获取完毕"), std::string::npos);
}

TEST_F(SitePlayLoop, FiveAutomaticRoundsBetOnceEachWithTheStakesOfTheirLines) {
    const CliRun result = run("--fast --auto --rounds 5");
    ASSERT_EQ(result.exitCode, 0) << result.out;
    std::map<long long, brennix::test::FakeBet> placed;
    // Keyed by issue, so each "# bet" line can be looked up against what the site took.
    for (const auto& bet : m_fake.game().bets()) placed[bet.issue] = bet;
    const auto lines = brennix::test::betLines(result.out);
    for (const auto& line : lines) {
        ASSERT_EQ(placed.count(line.issue), 1u) << line.text;
        // A bet line carries one stake per result, 28 in all, each compared as a whole number with
        // the site's stake.
        ASSERT_EQ(line.stakes.size(), 28u);
        for (std::size_t n = 0; n < 28; ++n)
            EXPECT_EQ(brennix::readWhole(line.stakes[n]), placed[line.issue].stakes[n])
                << line.issue << " " << n;
        EXPECT_EQ(line.total, placed[line.issue].total);
    }
    EXPECT_GE(lines.size(), 2u);
    // Every bet the site took has exactly one printed line.
    EXPECT_EQ(lines.size(), placed.size());
    // Every bet the site settled before the last poll was settled once, with its payout
    // (the newest may have been drawn during the last poll's countdown request).
    const long long newest = placed.rbegin()->first;
    for (const auto& [issue, bet] : placed) {
        if (!bet.settled) continue;
        const long long profit = bet.won - bet.total;
        // The text is issue followed by 盈利 or 亏损; issue 1234 with profit -50 gives "1234亏损 ", and
        // a zero profit counts as 亏损.
        const std::string text = std::to_string(issue) + (profit > 0 ? "盈利 " : "亏损 ");
        std::size_t found = 0;
        for (auto at = result.out.find(text); at != std::string::npos;
             at = result.out.find(text, at + 1))
            ++found;
        // The newest bet may be settled by the site but not yet printed, so it may appear at most
        // once.
        if (issue == newest)
            EXPECT_LE(found, 1u) << issue;
        else
            EXPECT_EQ(found, 1u) << issue;
    }
    EXPECT_NE(result.out.find("\nbalance="), std::string::npos);
}

}  // namespace
