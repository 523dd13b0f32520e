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

TEST(LocalTime, TwoDigitsEach) {
    EXPECT_TRUE(std::regex_match(localTimeText(), std::regex("[0-2][0-9]:[0-5][0-9]:[0-6][0-9]")));
}

}  // namespace
}  // namespace brennix
