// Golden-ish test of `brennix-cli play`: the test game played headless on a simulated
// clock, with ticked modes and scripts, shows every kind of betting line.

#include "core/Text.h"
#include "support/CliRun.h"
#include "support/ProgramFolder.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using brennix::test::CliRun;

// Each test gets its own temporary program folder with an empty Script subfolder and runs `play
// --dir` against it.
class PlayCommand : public ::testing::Test {
  protected:
    PlayCommand() : m_root(m_dir.path()) { fs::create_directories(m_root / "Script"); }
    CliRun run(const std::string& arguments) const {
        return brennix::test::runCli("play --dir '" + m_root.string() + "' " + arguments);
    }
    // Writes the test-game betting settings first, then a second batch that sets or overrides
    // further keys. It also adds two GBK scripts to the Script folder, which the ticked modes can
    // use.
    void standardFolder() const {
        brennix::test::writeSettings(m_root, brennix::test::testGameBetting());
        brennix::test::writeSettings(m_root, {{"hot", "10"},
                                              {"yxbdd", "1"},
                                              {"yxbddn", "500030000"},
                                              {"yxbsy", "1"},
                                              {"yxbsyn", "499985000"},
                                              {"lb1", "0,0,0,0,0,0,0,0,0,0,0,1,1,"},
                                              {"lb3", "1,1,"},
                                              {"lb4", "0,1,1,0,0,0,0,0,"}});
        brennix::test::writeScript(m_root, "追大小.ini",
                                   "如果[号码(1)>13]\r\n压大()\r\n否则[]\r\n压小()\r\n");
        brennix::test::writeScript(m_root, "三余.ini", "[]\r\n压号3余(号码(1)%3)\r\n");
    }
    // Counts the non-overlapping matches of `pattern` over the whole text by measuring the
    // distance between the first and the end sregex_iterator.
    static int count(const std::string& text, const std::string& pattern) {
        const std::regex re(pattern);
        return static_cast<int>(std::distance(std::sregex_iterator(text.begin(), text.end(), re),
                                              std::sregex_iterator()));
    }

    brennix::test::TempDir m_dir;
    fs::path m_root;
};

TEST_F(PlayCommand, FiveHundredRoundsShowTheWholeLoop) {
    standardFolder();
    const CliRun result = run("--game qz28 --fast --auto --rounds 500 --seed 11");
    ASSERT_EQ(result.exitCode, 0);
    const std::string& out = result.out;
    // A message that would make the log exceed 500 lines is replaced by the reset notice.
    const int resets = count(out, R"(\] 消息日志超过500行自动清空\n)");
    EXPECT_GT(resets, 0);
    // A draw message that was replaced by the reset notice never appears, so the resets are added
    // back before comparing with the 500 rounds.
    EXPECT_GE(count(out, R"(\] 100\d+已开奖 开奖号码为 \d+\n)") + resets, 500);
    EXPECT_GT(count(out, R"(# bet 100\d+ total=\d+ multiplier=\d+ numbers=,)"), 0);
    EXPECT_GT(count(out, R"(\] 100\d+盈利 \d+\n)"), 0);
    EXPECT_GT(count(out, R"(\] 100\d+亏损 -\d+\n)"), 0);
    EXPECT_GT(count(out, R"(# multiplier 1 -> 2\n)"), 0);
    EXPECT_GT(count(out, R"(# multiplier \d+ -> 1\n)"), 0);
    // The stop line is expected exactly once: the run stops betting when it reaches either target,
    // and it must reach one within these rounds.
    EXPECT_EQ(count(out, R"(达到(盈利|亏损)目标,自动投注停止\n)"), 1);
    EXPECT_EQ(count(out, R"(\[00:00:00\] 开始挂机\n)"), 1);
    EXPECT_GT(count(out, R"(\[\d\d:\d\d:\d\d\] 正在进行自动投注\.\.\.\n)"), 0);
    // Nothing is staked once a stop rule has fired.
    const auto stop = out.find("目标,自动投注停止");
    ASSERT_NE(stop, std::string::npos);
    EXPECT_EQ(out.find("# bet", stop), std::string::npos);
    // The `$` anchors the summary to the very end of the output, so it must be the last line and
    // appear once.
    EXPECT_EQ(count(out, R"(\nbalance=\d+ profit=-?\d+ multiplier=\d+\n$)"), 1);
}

// The seed alone decides the play. Seed 5 twice gives identical output, while seed 6 must give
// different output.
TEST_F(PlayCommand, SameSeedSamePlay) {
    standardFolder();
    const CliRun first = run("--fast --auto --rounds 60 --seed 5");
    const CliRun second = run("--fast --auto --rounds 60 --seed 5");
    EXPECT_EQ(first.out, second.out);
    const CliRun other = run("--fast --auto --rounds 60 --seed 6");
    EXPECT_NE(first.out, other.out);
}

// With `--use-custom` and multipliers 3,5,9, the step up from 1 goes to 3, and the default 1 -> 2
// step must never appear.
TEST_F(PlayCommand, CustomMultipliersAndCellsFromTheCommandLine) {
    standardFolder();
    const CliRun result =
        run("--fast --auto --rounds 200 --seed 11 --use-custom --custom-multipliers 3,5,9 "
            "--aux 7:9:9");
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_GT(count(result.out, R"(# multiplier 1 -> 3\n)"), 0);
    EXPECT_EQ(count(result.out, R"(# multiplier 1 -> 2\n)"), 0);
}

// Without `--auto`, each of the 30 rounds only draws. Nothing is staked, so the final balance
// stays at 500000000 with profit 0 and multiplier 1.
TEST_F(PlayCommand, WithoutAutoOnlyDrawsAreMade) {
    standardFolder();
    const CliRun result = run("--fast --rounds 30 --seed 1");
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(count(result.out, R"(已开奖)"), 30);
    EXPECT_EQ(count(result.out, R"(# bet)"), 0);
    EXPECT_EQ(count(result.out, R"(\nbalance=500000000 profit=0 multiplier=1\n$)"), 1);
}

// A folder with no config.ini gets a byte-for-byte copy of config.default.ini from the build
// folder, and play bets with it.
TEST_F(PlayCommand, FreshFolderPlaysWithTheShippedDefaults) {
    const CliRun result = run("--fast --auto --rounds 40 --seed 2");
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(brennix::test::readBytes(m_root / "config.ini"),
              brennix::test::readBytes(fs::path(BRENNIX_BIN_DIR) / "config.default.ini"));
    EXPECT_GT(count(result.out, R"(# bet)"), 0);
}

// The binary is copied alone into another folder, so no config.default.ini sits beside it. It is
// started through popen directly because runCli would start the build folder's copy.
TEST_F(PlayCommand, WithoutShippedDefaultsAFreshFolderPlaysWithDemoSettings) {
    // A brennix-cli with no config.default.ini beside it.
    const fs::path bin = m_dir.path() / "bin";
    fs::create_directories(bin);
    fs::copy_file(fs::path(BRENNIX_BIN_DIR) / "brennix-cli", bin / "brennix-cli");
    const fs::path prog = m_dir.path() / "prog";
    fs::create_directories(prog);
    const std::string command = "'" + (bin / "brennix-cli").string() + "' play --dir '" +
                                prog.string() + "' --fast --auto --rounds 40 --seed 2 2>/dev/null";
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // pclose gives the wait status, which is 0 only if the program exited normally with code 0.
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(out.rfind("# no config.ini in ", 0), 0u);
    EXPECT_GT(count(out, R"(# bet)"), 0);
    // The demo settings are used for the run but never written to config.ini.
    EXPECT_FALSE(fs::exists(prog / "config.ini"));  // the demo settings stay in memory
}

// Each argument set, including a missing value after `--rounds` and a negative count, must be
// refused with exit code 2.
TEST_F(PlayCommand, UnusableArgumentsExitWithTwo) {
    for (const char* arguments : {"--game pc28 --fast", "--fast --aux 99:1", "--fast --set novalue",
                                  "--fast --rounds -1", "--fast --rounds"}) {
        EXPECT_EQ(run(arguments).exitCode, 2) << arguments;
    }
}

}  // namespace
