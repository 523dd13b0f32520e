/*
 * Runs "brennix-cli check" on scripts written into a temporary folder as GBK bytes and compares
 * the merged output word for word. A fault found in a script still exits with 0; only an
 * unreadable file or a missing argument exits with 2.
 */
#include "core/Text.h"
#include "support/CliRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

using brennix::test::CliRun;
using brennix::test::runCliMerged;

class CheckCommand : public ::testing::Test {
  protected:
    // Converts the UTF-8 test text to GBK and writes it in binary mode, so the "\r\n" line ends
    // reach the file unchanged.
    std::filesystem::path writeScript(const std::string& name, const std::string& utf8Text) {
        const auto path = m_dir.path() / name;
        std::ofstream(path, std::ios::binary) << brennix::utf8ToGbk(utf8Text);
        return path;
    }

  private:
    brennix::test::TempDir m_dir;
};

TEST_F(CheckCommand, ReadsGbkAndNamesTheFaultyLine) {
    const auto file = writeScript(
        "fault.ini", "如果[号码(1)>13]\r\n压大()\r\n如果[号码(1)>5]并且如果[号码(2)>5]");
    const CliRun result = runCliMerged("check " + file.string());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "错误：第3行，并且两边缺少空格\n");
}

TEST_F(CheckCommand, CleanScriptAndUnguardedBet) {
    EXPECT_EQ(runCliMerged("check " + writeScript("clean.ini", "[]\r\n压大()\r\n").string()).out,
              "没发现错误语法！\n");
    EXPECT_EQ(runCliMerged("check " + writeScript("bet.ini", "压大()").string()).out,
              "错误：因压号类语句前面没有判断语句，默认没有执行，缺少‘[]’强制执行\n");
}

TEST_F(CheckCommand, ALineLongerThan64KiBIsNamedWithItsFileAndLine) {
    const auto file = writeScript("long.ini", "[]\r\n压大()\r\n" + std::string(65537, '1'));
    const CliRun result = runCliMerged("check " + file.string());
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "错误：" + file.string() + " 第3行，超过64KB，脚本不会运行\n");
}

TEST_F(CheckCommand, UnreadableFileIsAUsageError) {
    const CliRun result = runCliMerged("check /nonexistent/brennix/none.ini");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.out.find("cannot read"), std::string::npos);
    EXPECT_EQ(runCliMerged("check").exitCode, 2);
}

}  // namespace
