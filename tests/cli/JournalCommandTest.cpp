// The bet journal through brennix-cli: a test-game run journals exactly the bets its log
// settles, `kill -9` leaves only whole rows, and `journal` sums a journal up.

#include "CliRunner.h"
#include "betting/JournalReport.h"
#include "core/CsvExport.h"
#include "core/Text.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using brennix::clitest::CliRun;
using brennix::clitest::fileText;

class JournalCommand : public ::testing::Test {
  protected:
    JournalCommand() : m_root(m_dir.path()) {
        std::ofstream out(m_root / "config.ini", std::ios::binary);
        for (const char* line :
             {"[setting]", "download=2", "hot=10", "qz28=5", "tzsj=2-3", "tzsl=1000", "shfb=2",
              "gjy=3", "lb1=0,0,0,0,0,0,0,0,0,0,0,1,", "lb4=0,1,0,0,0,0,0,0,"})
            out << line << "\r\n";
    }
    fs::path journal() const { return m_root / "journal.csv"; }
    CliRun journalCommand(const std::string& options) const {
        return brennix::clitest::runCliCapturingErrors(
            "journal --dir '" + m_root.string() + "' " + options, m_root / "err.txt");
    }
    brennix::JournalContents readRows() const {
        brennix::JournalContents contents;
        EXPECT_TRUE(brennix::parseJournal(fileText(journal()), contents));
        return contents;
    }

    brennix::clitest::TempDir m_dir;
    fs::path m_root;
};

TEST_F(JournalCommand, TheRowsOfATestGameRunAreTheBetsItsLogSettled) {
    const CliRun run = brennix::clitest::runCli("play --dir '" + m_root.string() +
                                                "' --fast --auto --rounds 40 --seed 5");
    ASSERT_EQ(run.exitCode, 0);
    // The bets as sent, and the settlements as logged, in order.
    std::map<std::string, std::pair<std::string, std::string>> sent;  // issue -> total, ev
    const std::regex betLine(
        R"(# bet (\d+) total=(\d+) multiplier=\S+ numbers=\S* stakes=\S* ev=(-?\d+\.\d\d)\n)");
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), betLine);
         it != std::sregex_iterator(); ++it)
        sent[(*it)[1].str()] = {(*it)[2].str(), (*it)[3].str()};
    std::vector<std::pair<std::string, std::string>> settled;  // issue, profit
    const std::regex settleLine(R"(\] (\d+)(?:盈利|亏损) (-?\d+)(?: 在允许范围内)?\n)");
    for (auto it = std::sregex_iterator(run.out.begin(), run.out.end(), settleLine);
         it != std::sregex_iterator(); ++it)
        settled.emplace_back((*it)[1].str(), (*it)[2].str());
    ASSERT_GE(settled.size(), 10u);

    const brennix::JournalContents contents = readRows();
    EXPECT_TRUE(contents.skippedLines.empty());
    ASSERT_EQ(contents.rows.size(), settled.size());
    for (std::size_t i = 0; i < settled.size(); ++i) {
        const brennix::SettledBet& row = contents.rows[i];
        SCOPED_TRACE(row.issue);
        EXPECT_EQ(row.issue, settled[i].first);
        EXPECT_EQ(brennix::formatNumber(row.profit), settled[i].second);
        ASSERT_EQ(sent.count(row.issue), 1u);
        EXPECT_EQ(brennix::formatNumber(row.total), sent[row.issue].first);
        EXPECT_EQ(brennix::evText(row.ev), sent[row.issue].second);
        EXPECT_EQ(row.game, "qz28");
        EXPECT_EQ(row.won - row.total, row.profit);
    }
    // The last row's balance is the run's final balance.
    const std::smatch last = [&] {
        std::smatch m;
        std::regex_search(run.out, m, std::regex(R"(\nbalance=(\d+) )"));
        return m;
    }();
    EXPECT_EQ(brennix::formatNumber(contents.rows.back().balance), last[1].str());
}

// Starts a long fast run and kills it hard once the journal holds `rows` rows.
void killDuringRun(const fs::path& root, std::size_t rows) {
    const std::string cli = std::string(BRENNIX_BIN_DIR) + "/brennix-cli";
    const std::string dir = root.string();
    std::vector<std::string> words = {
        cli,      "play",     "--dir",  dir,      "--fast",
        "--auto", "--rounds", "100000", "--seed", std::to_string(rows)};
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, cli.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Wait for the rows to be there (a guard of a minute against a run that never bets).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::size_t seen = 0;
    while (std::chrono::steady_clock::now() < giveUp) {
        const std::string text = fileText(root / "journal.csv");
        seen = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        if (seen >= rows) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_GE(seen, rows);
}

TEST_F(JournalCommand, KillingARunLeavesOnlyWholeRows) {
    for (std::size_t rows : {2u, 7u, 15u, 30u, 60u}) {
        killDuringRun(m_root, rows);
        const std::string text = fileText(journal());
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n') << "after the kill at " << rows << " rows";
        const brennix::JournalContents contents = readRows();
        EXPECT_TRUE(contents.skippedLines.empty()) << "after the kill at " << rows << " rows";
        EXPECT_GE(contents.rows.size(), rows - 1);
    }
    const CliRun figures = journalCommand("");
    EXPECT_EQ(figures.exitCode, 0);
    EXPECT_EQ(figures.err, "");
}

TEST_F(JournalCommand, FiguresOfAJournalEqualTheHandComputedTable) {
    std::ofstream(journal(), std::ios::binary)
        << brennix::kUtf8Bom << brennix::kJournalHeader << "\n"
        << "2026-12-13T23:00:00,本地,qz28,100,1000,1,1500,500,100500,-0.56\n"
        << "2026-12-14T09:00:00,www.a.cn,pc28,200,1000,2,0,-1000,99500,-1.50\n"
        << "2026-12-14T09:01:00,www.a.cn,pc28,201,2000,4,0,-2000,97500\n"  // torn: 9 fields
        << "2026-12-14T09:02:00,www.a.cn,pc28,202,4000,4,0,-2000,97500,-3.00\n"
        << "Excel was here\n"
        << "2026-12-14T09:03:00,www.a.cn,pc28,203,8000,8,11500,3500,101000,-4.25\n"
        << "2026-12-15T09:00:00,www.a.cn,jnd28,7,1000,1,0,-100,100900,-0.10\n";
    // running profit 500, -500, -2500, 1000, 900: drawdown 3000 (500 down to -2500)
    CliRun all = journalCommand("");
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(all.out,
              "bets=5\nwins=2\nlosses=3\nprofit=900\nmax_drawdown=3000\n"
              "longest_losing_streak=2\nmax_multiplier=8\nev=-9.41\n");
    EXPECT_NE(all.err.find("line 4: not a whole bet row, skipped"), std::string::npos);
    EXPECT_NE(all.err.find("line 6: not a whole bet row, skipped"), std::string::npos);

    EXPECT_EQ(journalCommand("--game pc28").out,
              "bets=3\nwins=1\nlosses=2\nprofit=500\nmax_drawdown=3000\n"
              "longest_losing_streak=2\nmax_multiplier=8\nev=-8.75\n");
    EXPECT_EQ(journalCommand("--since 2026-12-15").out,
              "bets=1\nwins=0\nlosses=1\nprofit=-100\nmax_drawdown=100\n"
              "longest_losing_streak=1\nmax_multiplier=1\nev=-0.10\n");
}

// Runs `brennix-cli journal --dir ROOT` itself (no shell between) with its data memory
// (heap and every private writable mapping) limited to `dataLimit` bytes: a program that
// needed more fails. Gives its output, its errors and its exit code.
struct JournalRun {
    std::string out, err;
    int exitCode = -1;
};
JournalRun journalRunLimited(const fs::path& root, rlim_t dataLimit) {
    const std::string cli = std::string(BRENNIX_BIN_DIR) + "/brennix-cli";
    const std::string dir = root.string();
    const std::string outFile = (root / "out.txt").string(), errFile = (root / "err.txt").string();
    char* const argv[] = {const_cast<char*>(cli.c_str()), const_cast<char*>("journal"),
                          const_cast<char*>("--dir"), const_cast<char*>(dir.c_str()), nullptr};
    const pid_t pid = ::fork();
    if (pid == 0) {  // only async-signal-safe calls until exec
        const rlimit limit{dataLimit, dataLimit};
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (::setrlimit(RLIMIT_DATA, &limit) == 0 && out >= 0 && err >= 0 &&
            ::dup2(out, 1) >= 0 && ::dup2(err, 2) >= 0)
            ::execv(cli.c_str(), argv);
        ::_exit(127);
    }
    JournalRun run;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        run.exitCode = WEXITSTATUS(status);
    run.out = fileText(outFile);
    run.err = fileText(errFile);
    return run;
}

// A journal of some 65 MB, old and quoted rows mixed, with a torn row and a line of 8 MB
// among them: summed up in one pass as computed by hand, by a program that may not hold
// even half of the journal.
TEST_F(JournalCommand, ALargeJournalIsSummedInOnePassWithoutBeingHeld) {
    // Cycles of +400, -100, -100, -100 at multipliers 1, 2, 4, 8: a profit of 100 a cycle,
    // a drawdown of 300 and three losses in a row in every cycle.
    const int cycles = 200000;
    const char* won[] = {"1400", "900", "900", "900"};
    const char* profit[] = {"400", "-100", "-100", "-100"};
    const char* multiplier[] = {"1", "2", "4", "8"};
    {
        std::ofstream out(journal(), std::ios::binary);
        out << brennix::kUtf8Bom << brennix::kJournalHeader << "\n";
        for (int i = 0; i < cycles * 4; ++i) {
            const std::string q = i % 2 ? "" : "\"";  // this writer quotes, older ones did not
            out << q << "2026-12-14T10:00:00" << q << ',' << q << "www.a.cn" << q << ',' << q
                << "pc28" << q << ',' << q << 1000000 + i << q << ",1000," << multiplier[i % 4]
                << ',' << won[i % 4] << ',' << profit[i % 4] << ",5000,-0.25\n";
            if (i == 12345) out << "\"2026-12-14T10:00:00\",\"torn\n";
            if (i == 400000) out << std::string(8u << 20, 'x') << "\n";
        }
    }
    ASSERT_GT(fs::file_size(journal()), 60u << 20);
    // Half the journal's size is far more than one pass needs, and far less than the journal.
    const JournalRun run = journalRunLimited(m_root, 32u << 20);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "bets=800000\nwins=200000\nlosses=600000\nprofit=20000000\nmax_drawdown=300\n"
              "longest_losing_streak=3\nmax_multiplier=8\nev=-200000.00\n");
    EXPECT_EQ(run.err, "brennix-cli: " + journal().string() +
                           " line 12348: not a whole bet row, skipped\nbrennix-cli: " +
                           journal().string() + " line 400004: not a whole bet row, skipped\n");
}

TEST_F(JournalCommand, AJournalItCannotReadEndsWithASentence) {
    CliRun missing = journalCommand("");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot read the bet journal"), std::string::npos);
    EXPECT_EQ(missing.out, "");

    std::ofstream(journal(), std::ios::binary) << "round,issue,sum\n1,2,3\n";
    CliRun foreign = journalCommand("");
    EXPECT_EQ(foreign.exitCode, 2);
    EXPECT_NE(foreign.err.find("is not a bet journal"), std::string::npos);

    std::ofstream(journal(), std::ios::binary) << brennix::kJournalHeader << "\n";
    EXPECT_EQ(journalCommand("--since 14.12.2026").exitCode, 2);
    CliRun empty = journalCommand("");  // a header and no bets yet
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out.substr(0, 7), "bets=0\n");
}

}  // namespace
