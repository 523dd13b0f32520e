// `kill -9` right after a bet left for the site: the site took it, the program never saw the
// answer. The next run's login reads the record page and settles that bet from
// bets-open.csv, with the site's payout, and journals it.

#include "CliRunner.h"
#include "fakesites/KuaiLeZhuanFake.h"
#include "fakesites/SiteFolder.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using brennix::clitest::CliRun;
using brennix::clitest::fileText;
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
        std::vector<std::string> out = {std::string(BRENNIX_BIN_DIR) + "/brennix-cli",
                                        "play", "--dir", m_root.string(), "--game", "klzxy28",
                                        "--account", KuaiLeZhuanFake::kAccount, "--captcha",
                                        KuaiLeZhuanFake::kCaptcha, "--seed", "5", "--fast",
                                        "--rounds", rounds};
        if (autoBet) out.push_back("--auto");
        return out;
    }

    KuaiLeZhuanFake m_fake;
    brennix::clitest::TempDir m_dir;
    fs::path m_root;
};

TEST_F(SitePlayCrash, ABetSentJustBeforeAKillIsSettledAndJournaledByTheNextRun) {
    std::vector<std::string> first = words("100", true);
    std::vector<char*> argv;
    for (auto& word : first) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::atomic<pid_t> pid{0};
    std::atomic<long long> killedAt{0};
    // The site takes the bet, then the program dies before the answer reaches it.
    m_fake.game().onBet([&](const FakeBet& bet) {
        if (killedAt != 0 || pid.load() <= 0) return;
        killedAt = bet.issue;
        ::kill(pid.load(), SIGKILL);
    });
    pid_t spawned = 0;
    ASSERT_EQ(posix_spawn(&spawned, argv[0], &actions, nullptr, argv.data(), environ), 0);
    pid = spawned;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ::waitpid(spawned, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before it bet";
    m_fake.game().onBet({});
    const std::string issue = std::to_string(killedAt.load());
    const std::string open = fileText(m_root / "bets-open.csv");
    EXPECT_EQ(open.rfind("sending,", 0), 0u) << open;
    EXPECT_NE(open.find("," + issue + ","), std::string::npos) << open;
    EXPECT_EQ(fileText(m_root / "journal.csv").find("\"" + issue + "\""), std::string::npos);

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
    const std::string journal = fileText(m_root / "journal.csv");
    EXPECT_NE(journal.find(",\"" + issue + "\","), std::string::npos) << journal;
    EXPECT_EQ(fileText(m_root / "bets-open.csv"), "");
}

}  // namespace
