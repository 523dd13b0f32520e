// `kill -9` right after a bet left for the site: the site took it, the program never saw the
// answer. The next run's login reads the record page and settles that bet from
// bets-open.csv, with the site's payout, and journals it.

#include "fakesites/KuaiLeZhuanFake.h"
#include "support/CliRun.h"
#include "support/ProgramFolder.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using brennix::test::CliRun;
using brennix::test::readBytes;
using brennix::test::FakeBet;
using brennix::test::KuaiLeZhuanFake;

class SitePlayCrash : public ::testing::Test {
  protected:
    SitePlayCrash() : m_fake("luck"), m_root(m_dir.path()) {
        brennix::test::writeSiteFolder(m_root, "快乐赚", m_fake.host());
        m_fake.sessions().showCaptcha(KuaiLeZhuanFake::kCaptcha);
        ::setenv("BRENNIX_PASSWORD", KuaiLeZhuanFake::kPassword, 1);
    }
    ~SitePlayCrash() override {
        m_fake.game().onBet({});
        ::unsetenv("BRENNIX_PASSWORD");
    }
    std::vector<std::string> words(const std::string& rounds, bool autoBet) const {
        std::vector<std::string> out = {brennix::test::cliProgram(),
                                        "play", "--dir", m_root.string(), "--game", "klzxy28",
                                        "--account", KuaiLeZhuanFake::kAccount, "--captcha",
                                        KuaiLeZhuanFake::kCaptcha, "--seed", "5", "--fast",
                                        "--rounds", rounds};
        if (autoBet) out.push_back("--auto");
        return out;
    }

    KuaiLeZhuanFake m_fake;
    brennix::test::TempDir m_dir;
    fs::path m_root;
};

TEST_F(SitePlayCrash, ABetSentJustBeforeAKillIsSettledAndJournaledByTheNextRun) {
    std::atomic<pid_t> pid{0};
    std::atomic<long long> killedAt{0};
    // The site takes the bet, then the program dies before the answer reaches it.
    m_fake.game().onBet([&](const FakeBet& bet) {
        if (killedAt != 0 || pid.load() <= 0) return;
        killedAt = bet.issue;
        ::kill(pid.load(), SIGKILL);
    });
    const pid_t spawned = brennix::test::spawnQuietly(words("100", true));
    ASSERT_GT(spawned, 0);
    pid = spawned;
    int status = 0;
    ::waitpid(spawned, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it bet";
    m_fake.game().onBet({});
    const std::string issue = std::to_string(killedAt.load());
    const std::string open = readBytes(m_root / "bets-open.csv");
    EXPECT_EQ(open.rfind("sending,", 0), 0u) << open;
    EXPECT_NE(open.find("," + issue + ","), std::string::npos) << open;
    EXPECT_EQ(readBytes(m_root / "journal.csv").find("\"" + issue + "\""), std::string::npos);

    // The next run bets nothing; its polls bring the draw and the record page.
    std::string command;
    for (const std::string& word : words("3", false)) command += "'" + word + "' ";
    FILE* pipe = ::popen((command + "2>&1 </dev/null").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ASSERT_EQ(WEXITSTATUS(::pclose(pipe)), 0) << out;

    FakeBet taken;
    for (const FakeBet& bet : m_fake.game().bets())
        if (bet.issue == killedAt) taken = bet;
    ASSERT_TRUE(taken.settled);
    const long long profit = taken.won - taken.total;
    const std::string settled = "] " + issue + (profit > 0 ? "盈利 " : "亏损 ") + std::to_string(profit);
    EXPECT_NE(out.find(settled), std::string::npos) << settled << "\n" << out;
    const std::string journal = readBytes(m_root / "journal.csv");
    EXPECT_NE(journal.find(",\"" + issue + "\","), std::string::npos) << journal;
    EXPECT_EQ(readBytes(m_root / "bets-open.csv"), "");
}

}  // namespace
