// Golden test of `brennix-cli tables`: the history rows and the draw lines of the log for
// a history file, a live append file and a config.ini in a temporary program folder.

#include "support/CliRun.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using brennix::test::CliRun;
using brennix::test::section;

class TablesCommand : public ::testing::Test {
  protected:
    TablesCommand() : m_root(m_dir.path()) { fs::create_directories(programDir()); }

    fs::path programDir() const { return m_root / "prog"; }
    std::string file(const std::string& name, const std::string& bytes) const {
        const fs::path path = m_root / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

    CliRun run(const std::string& arguments) const {
        return brennix::test::runCliCapturingErrors(arguments, m_root / "stderr.txt");
    }

  private:
    brennix::test::TempDir m_dir;
    fs::path m_root;
};

// One history row as the table prints it: issue, digits, sum, then a "1" in each marked
// column among 3 .. 24 and empty bet cells 25 .. 28.
std::string historyRow(const std::string& issue, const std::string& digits, const std::string& sum,
                       std::initializer_list<int> marked) {
    std::vector<std::string> cells(29);
    cells[0] = issue;
    cells[1] = digits;
    cells[2] = sum;
    for (int column : marked) cells[static_cast<std::size_t>(column)] = "1";
    std::string line = cells[0];
    for (std::size_t i = 1; i < cells.size(); ++i) line += "\t" + cells[i];
    return line;
}

// Column numbers of the marks: big 3, small 4, middle 5, edge 6, odd 7, even 8,
// mod 3 = 9..11, mod 4 = 12..15, mod 5 = 16..20, cold 21, hot 22, big tail 23, small tail 24.

TEST_F(TablesCommand, HistoryRowsAndDrawLinesOfTheLog) {
    std::ofstream(programDir() / "config.ini", std::ios::binary) << "[setting]\r\nhot=2\r\n";
    const std::string history = file("history.txt", "1000|123|6/1001|999|27/1002|000|0/\n");
    // 1002 is already known and 1001 older: both are ignored without a log line.
    const std::string live = file("live.txt", "1002|111|3/1003|555|15/1001|000|0/1004|996|24/");
    const CliRun result = run("tables --history '" + history + "' --dir '" + programDir().string() +
                              "' --append '" + live + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const std::vector<std::string> expected = {
        historyRow("1004", "996", "24", {3, 6, 8, 9, 12, 20, 21, 24}),
        historyRow("1003", "555", "15", {3, 5, 7, 9, 15, 16, 21, 23}),
        historyRow("1002", "000", "0", {4, 6, 8, 9, 12, 16, 21, 24}),
        // With two rows or fewer in a window of 2, a draw is neither hot nor cold.
        historyRow("1001", "999", "27", {3, 6, 7, 9, 15, 18, 23}),
        historyRow("1000", "123", "6", {4, 6, 8, 9, 14, 17, 23}),
    };
    EXPECT_EQ(section(result.out, "history"), expected);

    std::vector<std::string> drawLines;
    for (const auto& line : section(result.out, "log")) {
        const auto tab = line.find('\t');
        ASSERT_NE(tab, std::string::npos) << line;
        ASSERT_EQ(line.find_first_not_of("0123456789"), tab) << line;  // COLOUR<TAB>TEXT
        if (line.find("已开奖") != std::string::npos) drawLines.push_back(line);
    }
    EXPECT_EQ(drawLines, (std::vector<std::string>{"255\t1003已开奖 开奖号码为 15",
                                                   "255\t1004已开奖 开奖号码为 24"}));
}

TEST_F(TablesCommand, HotRepeatAndTenVariantWithoutDigits) {
    std::ofstream(programDir() / "config.ini", std::ios::binary) << "[SETTING]\r\nHOT=3\r\n";
    const std::string history = file("history.txt", "500||4/501||8/502||5/503||4/");
    const CliRun result = run("tables --game douwanjs10 --history '" + history + "' --dir '" +
                              programDir().string() + "'");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<std::string> expected = {
        // 4 was drawn three rows below, inside the window of 3: hot.
        historyRow("503", "", "4", {4, 5, 8, 10, 12, 20, 22, 24}),
        historyRow("502", "", "5", {4, 5, 7, 11, 13, 16, 23}),
        historyRow("501", "", "8", {3, 6, 8, 11, 12, 19, 23}),
        historyRow("500", "", "4", {4, 5, 8, 10, 12, 20, 24}),
    };
    EXPECT_EQ(section(result.out, "history"), expected);
    EXPECT_TRUE(section(result.out, "log").empty());  // a bulk load logs nothing
}

TEST_F(TablesCommand, UnusableArgumentsGiveOneErrorLineAndExitCode2) {
    const std::string history = file("history.txt", "1|000|0/");
    const std::string dir = "'" + programDir().string() + "'";
    for (const std::string& arguments :
         {"tables --dir " + dir, "tables --dir " + dir + " --history",
          "tables --history /nonexistent/brennix/h.txt --dir " + dir}) {
        const CliRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_EQ(result.out, "") << arguments;
        ASSERT_FALSE(result.err.empty()) << arguments;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << arguments << ": " << result.err;
    }
}

// Without --dir a command works on the program folder every program uses (here the one
// BRENNIX_HOME names).
TEST_F(TablesCommand, WithoutDirTheProgramFolderOfTheInstallIsUsed) {
    std::ofstream(programDir() / "config.ini", std::ios::binary) << "[setting]\r\nhot=2\r\n";
    const std::string history = file("history.txt", "1000|123|6/1001|999|27/1002|000|0/");
    const CliRun withDir =
        run("tables --seed 7 --history '" + history + "' --dir '" + programDir().string() + "'");
    ASSERT_EQ(withDir.exitCode, 0) << withDir.err;
    ::setenv("BRENNIX_HOME", programDir().c_str(), 1);
    const CliRun without = run("tables --seed 7 --history '" + history + "'");
    ::unsetenv("BRENNIX_HOME");
    ASSERT_EQ(without.exitCode, 0) << without.err;
    EXPECT_EQ(section(without.out, "history"), section(withDir.out, "history"));
    EXPECT_EQ(section(without.out, "system"), section(withDir.out, "system"));
}

}  // namespace
