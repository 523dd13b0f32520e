/*
 * Runs `brennix-cli search` over a four-draw history with standard error merged into the output.
 * The tests check the tab-separated row printed for each kept formula, the class shares the report
 * gives for the coming draw, and exit code 2 with a "brennix-cli: " message for arguments the
 * command cannot use.
 */
#include "support/CliRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

using brennix::test::CliRun;
using brennix::test::runCliMerged;

class SearchCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        // Oldest first. Odd/even over one scored draw (issue 4, sum 1): the first digits of
        // issues 3 and 2 are 1 and 0, so a formula wins when an odd number of offsets is 1.
        history = m_dir.path() / "history.txt";
        std::ofstream(history, std::ios::binary) << "1|000|0/2|000|0/3|100|1/4|001|1/\n";
    }
    std::string base(const std::string& more) const {
        // Every run uses `--n 2 --m 2`. Only the category, the conditions and the report switch
        // vary.
        return "search --history " + history.string() + " --n 2 --m 2 " + more;
    }
    brennix::test::TempDir m_dir;
    std::filesystem::path history;
};

TEST_F(SearchCommand, PrintsOneTabSeparatedRowPerKeptFormula) {
    const CliRun all = runCliMerged(base("--category 1"));
    EXPECT_EQ(all.exitCode, 0);
    // Each formula's row alternates between the two patterns, depending on whether it wins the one
    // scored draw.
    EXPECT_EQ(all.out,
              "2+2+2\t0\t0\t1\t1\n2+2+1\t1\t1\t0\t0\n2+1+1\t0\t0\t1\t1\n1+1+1\t1\t1\t0\t0\n");

    // The condition keeps only the two formulas that won the scored draw.
    const CliRun winners = runCliMerged(base("--category 1 --cond 当前连胜:2:1"));
    EXPECT_EQ(winners.out, "2+2+1\t1\t1\t0\t0\n1+1+1\t1\t1\t0\t0\n");
}

TEST_F(SearchCommand, ReportPrintsTheClassSharesForTheComingDraw) {
    const CliRun report = runCliMerged(base("--category 1 --report"));
    EXPECT_EQ(report.exitCode, 0);
    // Two of the four formulas point to each class, so the shares come out at 50% each.
    EXPECT_EQ(report.out, "双：50%\n单：50%\n");
}

TEST_F(SearchCommand, RefusesUnusableArguments) {
    for (const std::string& arguments :
         {std::string("--category 7"), std::string("--category 1 --cond 连胜:0:1"),
          std::string("--category 1 --cond 当前连胜:3:1"),
          std::string("--category 1 --cond 当前连胜")}) {
        const CliRun refused = runCliMerged(base(arguments));
        EXPECT_EQ(refused.exitCode, 2) << arguments;
        EXPECT_NE(refused.out.find("brennix-cli: "), std::string::npos) << arguments;
    }
    // With four draws downloaded, `--n` may be at most 4 - 2 = 2, so 3 is refused with the
    // mismatch message.
    const CliRun tooFar =
        runCliMerged("search --history " + history.string() + " --n 3 --m 2 --category 1");
    EXPECT_EQ(tooFar.exitCode, 2);
    EXPECT_NE(tooFar.out.find("搜索期数和分析图期数不匹配，不能大于已经下载的期数-2"),
              std::string::npos);
    // A history file that cannot be read is reported with "cannot read".
    EXPECT_NE(runCliMerged("search --history /nonexistent --n 1 --m 1 --category 0")
                  .out.find("cannot read"),
              std::string::npos);
}

}  // namespace
