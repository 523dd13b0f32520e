#include "core/Text.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

class CheckCommand : public ::testing::Test {
  protected:
    std::filesystem::path writeScript(const std::string& name, const std::string& utf8Text) {
        const auto path = std::filesystem::temp_directory_path() /
                          ("brennix_check_" + std::to_string(::getpid()) + "_" + name);
        std::ofstream(path, std::ios::binary) << brennix::utf8ToGbk(utf8Text);
        m_files.push_back(path);
        return path;
    }
    void TearDown() override {
        for (const auto& file : m_files) std::filesystem::remove(file);
    }

  private:
    std::vector<std::filesystem::path> m_files;
};

TEST_F(CheckCommand, ReadsGbkAndNamesTheFaultyLine) {
    const auto file = writeScript(
        "fault.ini", "如果[号码(1)>13]\r\n压大()\r\n如果[号码(1)>5]并且如果[号码(2)>5]");
    const RunResult result = runCli("check " + file.string());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "错误：第3行，并且两边缺少空格\n");
}

TEST_F(CheckCommand, CleanScriptAndUnguardedBet) {
    EXPECT_EQ(runCli("check " + writeScript("clean.ini", "[]\r\n压大()\r\n").string()).output,
              "没发现错误语法！\n");
    EXPECT_EQ(runCli("check " + writeScript("bet.ini", "压大()").string()).output,
              "错误：因压号类语句前面没有判断语句，默认没有执行，缺少‘[]’强制执行\n");
}

TEST_F(CheckCommand, UnreadableFileIsAUsageError) {
    const RunResult result = runCli("check /nonexistent/brennix/none.ini");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.output.find("cannot read"), std::string::npos);
    EXPECT_EQ(runCli("check").exitCode, 2);
}

}  // namespace
