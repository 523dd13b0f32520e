#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct RunResult {
    std::string output;
    int exitCode = -1;
};

RunResult runCli(const std::string& arguments) {
    const std::string command =
        std::string(BRENNIX_BIN_DIR) + "/brennix-cli " + arguments + " 2>&1";
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[512];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

class SearchCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        // Oldest first. Odd/even over one scored draw (issue 4, sum 1): the first digits of
        // issues 3 and 2 are 1 and 0, so a formula wins when an odd number of offsets is 1.
        history = std::filesystem::temp_directory_path() /
                  ("brennix_search_" + std::to_string(::getpid()) + ".txt");
        std::ofstream(history, std::ios::binary) << "1|000|0/2|000|0/3|100|1/4|000|1/\n";
    }
    void TearDown() override { std::filesystem::remove(history); }
    std::string base(const std::string& more) const {
        return "search --history " + history.string() + " --n 2 --m 2 " + more;
    }
    std::filesystem::path history;
};

TEST_F(SearchCommand, PrintsOneTabSeparatedRowPerKeptFormula) {
    const RunResult all = runCli(base("--category 1"));
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_EQ(all.output,
              "2+2+2\t0\t0\t1\t1\n2+2+1\t1\t1\t0\t0\n2+1+1\t0\t0\t1\t1\n1+1+1\t1\t1\t0\t0\n");

    const RunResult winners = runCli(base("--category 1 --cond 当前连胜:2:1"));
    EXPECT_EQ(winners.output, "2+2+1\t1\t1\t0\t0\n1+1+1\t1\t1\t0\t0\n");
}

TEST_F(SearchCommand, ReportPrintsTheClassSharesForTheComingDraw) {
    const RunResult report = runCli(base("--category 1 --report"));
    EXPECT_EQ(report.exitCode, 0);
    EXPECT_EQ(report.output, "双：50%\n单：50%\n");
}

TEST_F(SearchCommand, RefusesUnusableArguments) {
    for (const std::string& arguments :
         {std::string("--category 7"), std::string("--category 1 --cond 连胜:0:1"),
          std::string("--category 1 --cond 当前连胜:3:1"),
          std::string("--category 1 --cond 当前连胜")}) {
        const RunResult refused = runCli(base(arguments));
        EXPECT_EQ(refused.exitCode, 2) << arguments;
        EXPECT_NE(refused.output.find("brennix-cli: "), std::string::npos) << arguments;
    }
    const RunResult tooFar =
        runCli("search --history " + history.string() + " --n 3 --m 2 --category 1");
    EXPECT_EQ(tooFar.exitCode, 2);
    EXPECT_NE(tooFar.output.find("搜索期数和分析图期数不匹配，不能大于已经下载的期数-2"),
              std::string::npos);
    EXPECT_NE(
        runCli("search --history /nonexistent --n 1 --m 1 --category 0").output.find("cannot read"),
        std::string::npos);
}

}  // namespace
