#include "core/MessageLog.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>

namespace brennix {
namespace {

class Log : public ::testing::Test {
  protected:
    Log() : log([this] { return now; }) {
        subscriptions.push_back(log.lineAdded.connect([this](const LogLine& line) {
            ++added;
            lastAdded = line.text;
        }));
        subscriptions.push_back(log.reset.connect([this](const LogLine&) { ++resets; }));
    }
    void fill(int lines) {
        for (int i = 1; i <= lines; ++i) log.log("line " + std::to_string(i), colour::kBlue);
    }

    std::string now = "09:05:07";
    MessageLog log;
    int added = 0, resets = 0;
    std::string lastAdded;
    std::vector<Subscription> subscriptions;
};

TEST_F(Log, LinesCarryTimeColourAndText) {
    log.log("正在进行自动投注...", colour::kLightBlue);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].time, "09:05:07");
    EXPECT_EQ(log.lines()[0].colour, 16744576);
    EXPECT_EQ(log.lines()[0].text, "正在进行自动投注...");
    EXPECT_EQ(added, 1);
}

TEST_F(Log, FiveHundredLinesAreKept) {
    fill(500);
    EXPECT_EQ(log.lines().size(), 500u);
    EXPECT_EQ(log.lines().back().text, "line 500");
    EXPECT_EQ(resets, 0);
}

TEST_F(Log, TheLineBeyondFiveHundredLeavesOnlyTheNotice) {
    fill(500);
    now = "23:59:59";
    log.log("line 501", colour::kRed);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text, "消息日志超过500行自动清空");
    EXPECT_EQ(log.lines()[0].time, "23:59:59");
    EXPECT_EQ(resets, 1);
    // The line itself was told before the reset, so a reader of the stream keeps it.
    EXPECT_EQ(added, 501);
    EXPECT_EQ(lastAdded, "line 501");
    // Logging goes on after the reset, and the next reset comes 500 pane lines later.
    fill(499);
    EXPECT_EQ(log.lines().size(), 500u);
    log.log("one more", colour::kRed);
    EXPECT_EQ(resets, 2);
}

// A message may quote a site or a file: it is one printable line, whatever it holds, so it
// can neither start a line of its own nor send a terminal a command.
TEST_F(Log, EveryMessageIsOnePrintableLine) {
    log.log("第一行\r\n第二行\x1b[2J\x1b]0;owned\x07!", colour::kBlack);
    EXPECT_EQ(log.lines().back().text, "第一行 第二行\xEF\xBF\xBD\xEF\xBF\xBD!");
    EXPECT_EQ(lastAdded, log.lines().back().text);  // the stream hears the same line
    // Line ends no longer count as pane lines: 500 messages of two lines each are kept.
    for (int i = 0; i < 499; ++i) log.log("x\ny", colour::kBlack);
    EXPECT_EQ(resets, 0);
    EXPECT_EQ(log.lines().size(), 500u);
    log.log("one more", colour::kBlack);
    EXPECT_EQ(resets, 1);
}

// A download's page lines: the pane keeps one that updates, a stream still gets each one,
// and a thousand of them never reach the 500-line reset.
TEST_F(Log, ProgressLinesUpdateOneLine) {
    std::vector<LogLine> told;
    auto follow = log.lineAdded.connect([&told](const LogLine& line) { told.push_back(line); });
    log.log("登陆游戏成功等待下载数据...", colour::kDarkRed);
    for (int page = 1; page <= 1000; ++page)
        log.logProgress("正在下载第" + std::to_string(page) + "页数据...", colour::kRed);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "登陆游戏成功等待下载数据...");
    EXPECT_EQ(log.lines()[1].text, "正在下载第1000页数据...");
    EXPECT_EQ(log.lines()[1].colour, colour::kRed);
    EXPECT_FALSE(log.lines()[1].replacesPrevious);  // kept as a plain line
    EXPECT_EQ(resets, 0);
    ASSERT_EQ(told.size(), 1001u);
    EXPECT_FALSE(told[1].replacesPrevious);  // the first page line is a new line
    EXPECT_TRUE(told[2].replacesPrevious);
    EXPECT_EQ(told[2].text, "正在下载第2页数据...");
    // Another message in between: the next progress line is a line of its own again.
    log.log("第3页数据下载失败: timed out", colour::kRed);
    log.logProgress("正在下载第4页数据...", colour::kRed);
    ASSERT_EQ(log.lines().size(), 4u);
    EXPECT_FALSE(told.back().replacesPrevious);
    log.logProgress("正在下载第5页数据...", colour::kRed);
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(log.lines().back().text, "正在下载第5页数据...");
}

// A progress line that made the pane start over never takes the notice's place.
TEST_F(Log, AProgressLineNeverReplacesTheResetNotice) {
    fill(500);
    log.logProgress("正在下载第1页数据...", colour::kRed);
    ASSERT_EQ(resets, 1);
    log.logProgress("正在下载第2页数据...", colour::kRed);
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "消息日志超过500行自动清空");
    EXPECT_EQ(log.lines()[1].text, "正在下载第2页数据...");
}

TEST(LocalTime, TwoDigitsEach) {
    EXPECT_TRUE(std::regex_match(localTimeText(), std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]")));
}

}  // namespace
}  // namespace brennix
