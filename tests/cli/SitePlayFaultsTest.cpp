// `brennix-cli play --fast --auto` against the fake 快乐赚 while it misbehaves: every
// connection dropped (the request handled, the answer cut off) across two draws right
// after a bet, a bet whose answer never comes, and record pages that are 502 pages. The bet the site took settles with
// the site's payout, the history has no gap, and nothing else changes.

#include "core/Text.h"
#include "fakesites/KuaiLeZhuanFake.h"
#include "support/BetTrace.h"
#include "support/CliRun.h"
#include "support/ProgramFolder.h"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>

namespace {

namespace fs = std::filesystem;

using brennix::test::CliRun;
using brennix::test::FakeBet;
using brennix::test::FakeFault;
using brennix::test::FakeFaultAnswer;
using brennix::test::KuaiLeZhuanFake;
using brennix::test::occurrences;

class SitePlayFaults : public ::testing::Test {
  protected:
    SitePlayFaults() : m_fake("luck"), m_root(m_dir.path()) {
        brennix::test::writeSiteFolder(m_root, "快乐赚", m_fake.host());
        m_fake.sessions().showCaptcha(KuaiLeZhuanFake::kCaptcha);  // typed before the picture comes
        ::setenv("BRENNIX_PASSWORD", KuaiLeZhuanFake::kPassword, 1);
    }
    ~SitePlayFaults() override {
        m_fake.site().setFaultRule({});
        m_fake.game().onBet({});
        ::unsetenv("BRENNIX_PASSWORD");
    }

    CliRun run(const std::string& arguments) {
        return brennix::test::runCli("play --dir '" + m_root.string() +
                                            "' --game klzxy28 --account " +
                                            KuaiLeZhuanFake::kAccount + " --captcha " +
                                            KuaiLeZhuanFake::kCaptcha + " --seed 5 " + arguments,
                                        "2>&1 </dev/null");
    }
    // The "# bet" lines: issue and multiplier, in order.
    static std::vector<std::string> betLines(const std::string& out) {
        std::vector<std::string> bets;
        for (const auto& line : brennix::test::betLines(out))
            bets.push_back(std::to_string(line.issue) + "x" + brennix::formatNumber(line.multiplier));
        return bets;
    }

    KuaiLeZhuanFake m_fake;
    brennix::test::TempDir m_dir;
    fs::path m_root;
};

TEST_F(SitePlayFaults, ASiteDroppingEveryConnectionAcrossTwoDrawsSettlesTheBetWithoutAGap) {
    std::atomic<long long> dropUntil{0};
    std::atomic<int> bets{0};
    std::atomic<long long> missedBet{0};
    m_fake.game().onBet([&](const FakeBet& bet) {
        if (++bets != 2) return;
        missedBet = bet.issue;
        dropUntil = bet.issue + 2;
    });
    m_fake.site().setFaultRule([&](const httplib::Request&) {
        const long long until = dropUntil;
        if (until != 0 && m_fake.game().newest().issue < until) return FakeFaultAnswer{FakeFault::Drop};
        return FakeFaultAnswer{};
    });
    const CliRun result = run("--fast --auto --rounds 8 --tables");
    ASSERT_EQ(result.exitCode, 0) << result.out;
    ASSERT_NE(missedBet.load(), 0);
    // The outage is told once and its end too.
    EXPECT_EQ(occurrences(result.out, "] 网站没有响应"), 1) << result.out;
    EXPECT_EQ(occurrences(result.out, "] 网站恢复响应"),
              occurrences(result.out, "] 网站没有响应"));
    EXPECT_EQ(occurrences(result.out, "登陆可能已失效"), 0);

    FakeBet missed;
    for (const FakeBet& bet : m_fake.game().bets())
        if (bet.issue == missedBet) missed = bet;
    ASSERT_TRUE(missed.settled);
    const long long profit = missed.won - missed.total;
    const std::string settled = "] " + std::to_string(missed.issue) +
                                (profit > 0 ? "盈利 " : "亏损 ") + std::to_string(profit);
    EXPECT_EQ(occurrences(result.out, settled), 1) << settled << "\n" << result.out;

    const auto history = brennix::test::section(result.out, "history");
    ASSERT_GT(history.size(), 40u);
    for (std::size_t row = 1; row < history.size(); ++row)
        EXPECT_EQ(brennix::readWhole(history[row - 1].substr(0, history[row - 1].find('\t'))),
                  brennix::readWhole(history[row].substr(0, history[row].find('\t'))) + 1)
            << "gap below " << history[row - 1];
}

// The answer to the second bet never comes: the site took it, and it is held back until the
// draw of its issue has been polled, which only happens if the loop goes on meanwhile.
TEST_F(SitePlayFaults, AStalledBetAnswerIsUnknownTheLoopGoesOnAndTheBetSettles) {
    std::atomic<int> bets{0};
    std::atomic<long long> stalledBet{0};
    std::atomic<bool> releasedByThePolls{false};
    m_fake.game().onBet([&](const FakeBet& bet) {
        if (++bets != 2) return;
        stalledBet = bet.issue;
        brennix::test::FakeSite::stallCurrentAnswer(std::chrono::seconds(60));
    });
    m_fake.site().setFaultRule([&](const httplib::Request&) {
        const long long stalled = stalledBet;
        if (stalled != 0 && !releasedByThePolls && m_fake.game().newest().issue >= stalled) {
            releasedByThePolls = true;
            m_fake.site().releaseStalledAnswers();
        }
        return FakeFaultAnswer{};
    });
    const CliRun result = run("--fast --auto --rounds 8");
    ASSERT_EQ(result.exitCode, 0) << result.out;
    ASSERT_NE(stalledBet.load(), 0) << result.out;
    EXPECT_TRUE(releasedByThePolls.load()) << "the loop waited on the submission\n" << result.out;

    const std::string issue = std::to_string(stalledBet.load());
    EXPECT_EQ(occurrences(result.out, "] 第" + issue + "期投注结果未知"), 1) << result.out;
    EXPECT_EQ(occurrences(result.out, "第" + issue + "期投注未发送"), 0) << result.out;
    FakeBet stalled;
    for (const FakeBet& bet : m_fake.game().bets())
        if (bet.issue == stalledBet) stalled = bet;
    ASSERT_TRUE(stalled.settled);
    const long long profit = stalled.won - stalled.total;
    const std::string settled =
        "] " + issue + (profit > 0 ? "盈利 " : "亏损 ") + std::to_string(profit);
    EXPECT_EQ(occurrences(result.out, settled), 1) << settled << "\n" << result.out;
}

TEST_F(SitePlayFaults, RecordPagesThatAre502PagesLeaveTheBetsAsWithoutThem) {
    const CliRun clean = run("--fast --auto --rounds 10");
    ASSERT_EQ(clean.exitCode, 0) << clean.out;

    KuaiLeZhuanFake faulty("luck");
    faulty.sessions().showCaptcha(KuaiLeZhuanFake::kCaptcha);
    brennix::test::writeSiteFolder(m_root, "快乐赚", faulty.host());
    std::atomic<int> records{0};
    faulty.site().setFaultRule([&](const httplib::Request& req) {
        if (req.path.find("myList") == std::string::npos || ++records % 2 != 0) return FakeFaultAnswer{};
        return FakeFaultAnswer{FakeFault::ErrorPage, 502};
    });
    const CliRun withFaults = run("--fast --auto --rounds 10");
    faulty.site().setFaultRule({});
    ASSERT_EQ(withFaults.exitCode, 0) << withFaults.out;
    ASSERT_GE(records.load(), 4);
    const auto expected = betLines(clean.out);
    ASSERT_GE(expected.size(), 5u);
    EXPECT_EQ(betLines(withFaults.out), expected);
}

// From the first bet on, every record page is a 502 page: three draws later the bet is
// reported unconfirmed once, automatic betting ends for the rest of the run, the polls go
// on to the last round and the run exits 0.
TEST_F(SitePlayFaults, ABetNoRecordConfirmsForThreeDrawsEndsBettingForTheRun) {
    std::atomic<long long> firstBet{0};
    m_fake.game().onBet([&](const FakeBet& bet) {
        long long none = 0;
        firstBet.compare_exchange_strong(none, bet.issue);
    });
    m_fake.site().setFaultRule([&](const httplib::Request& req) {
        if (firstBet == 0 || req.path.find("myList") == std::string::npos) return FakeFaultAnswer{};
        return FakeFaultAnswer{FakeFault::ErrorPage, 502};
    });
    const CliRun result = run("--fast --auto --rounds 8");
    ASSERT_EQ(result.exitCode, 0) << result.out;
    ASSERT_NE(firstBet.load(), 0) << result.out;
    const std::string issue = std::to_string(firstBet.load());
    EXPECT_EQ(occurrences(result.out, "] 第" + issue +
                                    "期投注结果无法确认，自动投注已暂停，请到网站核对投注记录"),
              1)
        << result.out;
    EXPECT_EQ(occurrences(result.out, "无法确认"), 1) << result.out;
    EXPECT_EQ(m_fake.game().bets().size(), 1u);  // nothing bet after the pause
    EXPECT_GE(occurrences(result.out, "已开奖"), 8) << result.out;  // the rounds ran to the end
    EXPECT_EQ(occurrences(result.out, issue + "盈利") + occurrences(result.out, issue + "亏损"),
              0);
}

}  // namespace
