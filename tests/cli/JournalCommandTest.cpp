// The bet journal through brennix-cli: a test-game run journals exactly the bets its log
// settles, `kill -9` leaves only whole rows, and `journal` sums a journal up.

#include "betting/JournalReport.h"
#include "core/CsvExport.h"
#include "core/Text.h"
#include "support/BetTrace.h"
#include "support/CliRun.h"
#include "support/ProgramFolder.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using brennix::test::CliRun;
using brennix::test::readBytes;

class JournalCommand : public ::testing::Test {
  protected:
    JournalCommand() : m_root(m_dir.path()) {
        brennix::test::writeSettings(m_root, brennix::test::testGameBetting());
        brennix::test::writeSettings(m_root, {{"hot", "10"}});
    }
    fs::path journal() const { return m_root / "journal.csv"; }
    CliRun journalCommand(const std::string& options) const {
        return brennix::test::runCliCapturingErrors(
            "journal --dir '" + m_root.string() + "' " + options, m_root / "err.txt");
    }
    brennix::JournalContents readRows() const {
        brennix::JournalContents contents;
        EXPECT_TRUE(brennix::parseJournal(readBytes(journal()), contents));
        return contents;
    }

    brennix::test::TempDir m_dir;
    fs::path m_root;
};

TEST_F(JournalCommand, TheRowsOfATestGameRunAreTheBetsItsLogSettled) {
    const CliRun run = brennix::test::runCli("play --dir '" + m_root.string() +
                                                "' --fast --auto --rounds 40 --seed 5");
    ASSERT_EQ(run.exitCode, 0);
    // The bets as sent, and the settlements as logged, in order.
    std::map<std::string, brennix::test::BetLine> sent;
    for (const auto& line : brennix::test::betLines(run.out))
        sent[std::to_string(line.issue)] = line;
    const std::vector<brennix::test::SettleLine> settled = brennix::test::settleLines(run.out);
    ASSERT_GE(settled.size(), 10u);

    const brennix::JournalContents contents = readRows();
    EXPECT_TRUE(contents.skippedLines.empty());
    ASSERT_EQ(contents.rows.size(), settled.size());
    for (std::size_t i = 0; i < settled.size(); ++i) {
        const brennix::SettledBet& row = contents.rows[i];
        SCOPED_TRACE(row.issue);
        EXPECT_EQ(row.issue, std::to_string(settled[i].issue));
        EXPECT_EQ(brennix::formatNumber(row.profit), std::to_string(settled[i].profit));
        ASSERT_EQ(sent.count(row.issue), 1u);
        EXPECT_EQ(brennix::formatNumber(row.total), std::to_string(sent[row.issue].total));
        EXPECT_EQ(brennix::evText(row.ev), sent[row.issue].ev);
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
    const pid_t pid =
        brennix::test::spawnQuietly({brennix::test::cliProgram(), "play", "--dir", root.string(),
                                     "--fast", "--auto", "--rounds", "100000", "--seed",
                                     std::to_string(rows)});
    ASSERT_GT(pid, 0);
    // Wait for the rows to be there (a guard of a minute against a run that never bets).
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::size_t seen = 0;
    while (std::chrono::steady_clock::now() < giveUp) {
        const std::string text = readBytes(root / "journal.csv");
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
        const std::string text = readBytes(journal());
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
    run.out = readBytes(outFile);
    run.err = readBytes(errFile);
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
