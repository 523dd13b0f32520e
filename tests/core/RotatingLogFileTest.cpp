// The message log in brennix.log: every line with its date and time in UTF-8, the lines the
// log held before it was attached, the reset notice, and the rotation through five files.

#include "core/FileIo.h"
#include "core/RotatingLogFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>

namespace brennix {
namespace {

std::string readBytes(const std::filesystem::path& path) {
    return readFileBytes(path).value_or("(missing)");
}

class LogFile : public ::testing::Test {
  protected:
    test::TempDir dir;
    MessageLog log{[] { return std::string("09:05:07"); }};
    std::filesystem::path path = dir / kLogFileName;
    RotatingLogFile::DateClock date = [] { return std::string("2024-03-09"); };
};

TEST_F(LogFile, EveryLineWithDateAndTimeInUtf8) {
    log.log("开始挂机", colour::kBlack);  // before the file was attached
    RotatingLogFile file(path, RotatingLogFile::kMaxBytes, RotatingLogFile::kFiles, date);
    file.attach(log);
    log.log("第1031期盈利 1000", colour::kRed);
    log.log("两行\r\n第二行", colour::kRed);
    log.logProgress("正在下载第1页数据...", colour::kRed);
    log.logProgress("正在下载第2页数据...", colour::kRed);  // the pane updates, the file keeps both
    EXPECT_TRUE(file.problem().empty());
    EXPECT_EQ(readBytes(path),
              "\xEF\xBB\xBF"
              "2024-03-09 09:05:07 开始挂机\n"
              "2024-03-09 09:05:07 第1031期盈利 1000\n"
              "2024-03-09 09:05:07 两行 第二行\n"
              "2024-03-09 09:05:07 正在下载第1页数据...\n"
              "2024-03-09 09:05:07 正在下载第2页数据...\n");
}

TEST_F(LogFile, TheResetNoticeIsWrittenAndNoLineIsLost) {
    RotatingLogFile file(path, RotatingLogFile::kMaxBytes, RotatingLogFile::kFiles, date);
    file.attach(log);
    for (int i = 1; i <= 501; ++i) log.log("line " + std::to_string(i), colour::kBlack);
    const std::string text = readBytes(path);
    EXPECT_NE(text.find(" line 1\n"), std::string::npos);
    EXPECT_NE(text.find(" line 501\n2024-03-09 09:05:07 消息日志超过500行自动清空\n"),
              std::string::npos);
}

// A later start appends to the file; a full file moves to .1, .1 to .2 and so on, and the
// oldest beyond five files is dropped.
TEST_F(LogFile, FullFilesRotateThroughFive) {
    const std::string line(60, 'x');  // 81 bytes a line with date, time and line end
    {
        RotatingLogFile file(path, 400, 5, date);
        file.attach(log);
        log.log("first", colour::kBlack);
    }
    RotatingLogFile file(path, 400, 5, date);
    file.attach(log);  // the log's lines again: a new start writes them after the old ones
    for (int i = 0; i < 40; ++i) log.log(line + std::to_string(i % 10), colour::kBlack);
    for (int n = 0; n < 5; ++n) {
        const auto size = std::filesystem::file_size(file.rotated(n));
        EXPECT_LE(size, 400u) << n;
        EXPECT_GT(size, 0u) << n;
    }
    EXPECT_FALSE(std::filesystem::exists(file.rotated(5)));
    EXPECT_EQ(file.rotated(2), dir / "brennix.log.2");
    // The newest line is in the file itself, the oldest kept in .4, each file whole lines.
    const std::string newest = readBytes(path);
    EXPECT_EQ(newest.substr(newest.size() - 3), "x9\n");
    EXPECT_EQ(newest.rfind("\xEF\xBB\xBF", 0), 0u);
    EXPECT_EQ(readBytes(file.rotated(4)).find("first"), std::string::npos);  // long gone
    for (int n = 0; n < 5; ++n) {
        const std::string text = readBytes(file.rotated(n));
        EXPECT_EQ(text.back(), '\n') << n;
    }
}

TEST_F(LogFile, AFileThatCannotBeWrittenIsNamedOnceAndNothingBreaks) {
    std::filesystem::create_directory(path);  // a folder where the file should be
    RotatingLogFile file(path, RotatingLogFile::kMaxBytes, RotatingLogFile::kFiles, date);
    file.attach(log);
    log.log("still logged", colour::kBlack);
    EXPECT_NE(file.problem().find("无法写入日志文件"), std::string::npos);
    EXPECT_EQ(log.lines().back().text, "still logged");
}

}  // namespace
}  // namespace brennix
