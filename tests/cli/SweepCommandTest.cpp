// brennix-cli sweep: every row equals the single backtest of its combination, the rows are
// ranked by profit with ties in grid order, the worker count does not change the output,
// and bad grids exit with 2 naming what is wrong.

#include "core/Text.h"
#include "support/CliRun.h"
#include "support/ProgramFolder.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>

namespace brennix {
namespace {

// Splits on '\n' with getline, so a trailing newline adds no empty last line.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class SweepCommand : public ::testing::Test {
  protected:
    // Writes a program folder that bets on 13, then 40 draws as "issue|digits|sum/" records.
    void SetUp() override {
        test::writeBetOn13Folder(dir());
        // Mostly misses of 13 with a hit now and then: the doubling factor and the cap
        // change the profit.
        std::string text;
        for (int i = 0; i < 40; ++i) {
            // Every seventh draw (i=6, 13, …) sums to 13. Otherwise the sum is i*5 mod 28, except
            // that the one value giving 13 (i=25) becomes 12, so 13 only comes on the seventh
            // draws.
            const int s = i % 7 == 6 ? 13 : (i * 5) % 28 == 13 ? 12 : (i * 5) % 28;
            // Splits the sum into three digits of at most 9: 25 gives 9, 9, 7, and 5 gives 5, 0,
            // 0.
            const int a = std::min(s, 9), b = std::min(s - a, 9), c = s - a - b;
            // For i=1 this writes "7001|500|5/".
            text += std::to_string(7000 + i) + "|" + std::to_string(a) + std::to_string(b) +
                    std::to_string(c) + "|" + std::to_string(s) + "/";
        }
        // Written in binary mode so the text reaches the file byte for byte.
        std::ofstream(history(), std::ios::binary) << text << "\n";
    }
    std::filesystem::path dir() const { return m_temp.path() / "prog"; }
    std::filesystem::path history() const { return m_temp.path() / "draws.txt"; }
    std::string inputs() const {
        // Fixed warmup, balance and seed make every run of the same settings repeatable; 40 draws
        // less 3 of warmup give the 37 rounds checked below.
        return " --history " + history().string() + " --dir " + dir().string() +
               " --warmup 3 --balance 100000 --seed 7";
    }
    // The summary block of one backtest, key by key.
    std::map<std::string, std::string> backtest(const std::string& sets) const {
        // --quiet makes the output only the summary's key=value lines, one per key.
        const test::CliRun run = test::runCli("backtest --quiet" + inputs() + sets);
        EXPECT_EQ(run.exitCode, 0) << run.out;
        std::map<std::string, std::string> summary;
        for (const auto& line : lines(run.out)) {
            const auto equals = line.find('=');
            EXPECT_NE(equals, std::string::npos) << "not a summary line: " << line;
            // Splits at the first '=', so a value may itself hold '='.
            if (equals != std::string::npos) summary[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return summary;
    }

  private:
    test::TempDir m_temp;
};

TEST_F(SweepCommand, EveryRowEqualsTheBacktestOfItsCombination) {
    const test::CliRun run =
        test::runCli("sweep" + inputs() + " --grid shfb=1,2,3 --grid gjy=1,4 --jobs 2");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto rows = lines(run.out);
    ASSERT_EQ(rows.size(), 7u) << run.out;
    EXPECT_EQ(rows[0],
              "shfb\tgjy\trounds\tbets\twins\tlosses\tprofit\tmax_drawdown\t"
              "longest_losing_streak\tmax_multiplier\tstopped_by");
    const char* columns[] = {"rounds", "bets", "wins", "losses", "profit", "max_drawdown",
                             "longest_losing_streak", "max_multiplier", "stopped_by"};
    std::set<std::string> profits;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        auto cells = splitText(rows[r], "\t");
        ASSERT_EQ(cells.size(), 11u) << rows[r];
        // Re-runs one backtest with the row's two settings and compares the nine result columns
        // after the two grid columns.
        const auto single = backtest(" --set shfb=" + cells[0] + " --set gjy=" + cells[1]);
        for (std::size_t c = 0; c < std::size(columns); ++c)
            EXPECT_EQ(cells[c + 2], single.at(columns[c])) << rows[r] << " column " << columns[c];
        EXPECT_EQ(cells[2], "37");
        profits.insert(cells[6]);
    }
    // At least three distinct profits show the grid values actually change betting.
    EXPECT_GE(profits.size(), 3u) << "the grid should change the outcome: " << run.out;
}

TEST_F(SweepCommand, RanksByProfitWithTiesInGridOrder) {
    // "yybh" (the voice) leaves the betting alone: each doubling factor gives two equal rows.
    const test::CliRun run =
        test::runCli("sweep" + inputs() + " --grid shfb=1,3,2 --grid yybh=1,0");
    ASSERT_EQ(run.exitCode, 0) << run.out;
    const auto rows = lines(run.out);
    ASSERT_EQ(rows.size(), 7u) << run.out;
    // Adjacent rows must not rise in profit.
    for (std::size_t r = 1; r + 1 < rows.size(); ++r) {
        const auto a = splitText(rows[r], "\t"), b = splitText(rows[r + 1], "\t");
        EXPECT_GE(readNumber(a[6]), readNumber(b[6])) << rows[r] << "\n" << rows[r + 1];
        // Equal profit with equal shfb can only be the two yybh values, which must keep the grid's
        // order.
        if (a[6] == b[6] && a[0] == b[0]) {
            EXPECT_EQ(a[1], "1");  // grid order: yybh=1 before yybh=0
            EXPECT_EQ(b[1], "0");
        }
    }
    // Each doubling factor's pair sits together, so the three pairs are the three ties.
    for (std::size_t r = 1; r < rows.size(); r += 2)
        EXPECT_EQ(splitText(rows[r], "\t")[0], splitText(rows[r + 1], "\t")[0]) << run.out;
}

TEST_F(SweepCommand, OneAndTwoWorkersPrintTheSame) {
    // 3×2×2 = 12 combinations plus the header make 13 lines.
    const std::string grid = " --grid shfb=1,2,3 --grid tzsl=500,1000 --grid gjy=2,5";
    const test::CliRun one = test::runCli("sweep" + inputs() + grid + " --jobs 1");
    const test::CliRun two = test::runCli("sweep" + inputs() + grid + " --jobs 2");
    ASSERT_EQ(one.exitCode, 0);
    EXPECT_EQ(lines(one.out).size(), 13u);
    // The output must be byte-identical whatever the worker count.
    EXPECT_EQ(one.out, two.out);
}

// Each bad argument must exit with 2, print nothing on stdout and name the offending part on
// stderr.
TEST_F(SweepCommand, BadGridsExitWithTwoNamingTheProblem) {
    const struct {
        std::string grid;
        std::string named;
    } cases[] = {
        {" --grid nosuchkey=1,2", "nosuchkey"},
        {" --grid shfb=1,x", "\"x\""},
        {" --grid shfb=1,,2", "shfb"},
        {" --grid lb1=1", "lb1"},
        {" --grid tzsj=1-x", "tzsj"},
        {" --grid shfb=1,2 --grid SHFB=3", "shfb"},
        {" --grid shfb", "shfb"},
        {"", "--grid"},
        {" --grid shfb=1,2 --jobs 0", "--jobs"},
        {" --grid hot=1,2,3,4,5,6,7,8,9,10 --grid shfb=1,2,3,4,5,6,7,8,9,10"
         " --grid gjy=1,2,3,4,5,6,7,8,9,10 --grid tzsl=1,2,3,4,5,6,7,8,9,10,11",
         "10000"},
        {" --grid shfb=1,2 --method 99:1", "99:1"},
    };
    const test::TempDir temp;
    for (const auto& c : cases) {
        const test::CliRun run =
            test::runCliCapturingErrors("sweep" + inputs() + c.grid, temp / "err.txt");
        EXPECT_EQ(run.exitCode, 2) << c.grid;
        EXPECT_NE(run.err.find(c.named), std::string::npos) << c.grid << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.grid;
    }
}

TEST_F(SweepCommand, QuietBacktestPrintsTheSummaryAlone) {
    const test::CliRun quiet = test::runCli("backtest --quiet" + inputs());
    const test::CliRun full = test::runCli("backtest" + inputs());
    ASSERT_EQ(quiet.exitCode, 0);
    const auto quietLines = lines(quiet.out);
    // The quiet summary is ten lines, from rounds= through stopped_by=.
    ASSERT_EQ(quietLines.size(), 10u) << quiet.out;
    EXPECT_EQ(quietLines[0].rfind("rounds=", 0), 0u);
    EXPECT_EQ(quietLines[9].rfind("stopped_by=", 0), 0u);
    // The same block ends the full trace.
    EXPECT_EQ(full.out.substr(full.out.size() - quiet.out.size()), quiet.out);
    // The full trace must be more than three times the summary's length, so the trace is really
    // there.
    EXPECT_GT(full.out.size(), quiet.out.size() * 3);
}

}  // namespace
}  // namespace brennix
