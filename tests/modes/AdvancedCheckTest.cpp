/*
 * Tests AdvancedCheck, which gives each row a script name, a tick and a selection. When a draw is
 * checked, it scores only the ticked row whose number equals the previous draw's sum, judging that
 * row's selection against the newest sum. The fixture supplies a runner lambda that returns canned
 * ResultSets by script name and counts every call, plus a DrawHistory that grows one draw at a
 * time. Each test appends a draw and then calls checkAdvanced, in that order, so a selection
 * stored by one call is scored by the next. Rate text, header clicks and the mapping from a picked
 * file to a script name are also covered.
 */
#include "core/DrawHistory.h"
#include "modes/AdvancedCheck.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace brennix {
namespace {

// Sets one bit per listed sum; a repeated sum sets the same bit again, so duplicates add nothing.
ResultSet cells(std::initializer_list<int> sums) {
    ResultSet set;
    for (int k : sums) set.set(static_cast<std::size_t>(k));
    return set;
}

// Scripts by name, standing in for the interpreter.
class AdvancedCheckTest : public ::testing::Test {
  protected:
    AdvancedCheck::RunScript runner() {
        // The lambda captures this, so it must not outlive the fixture. An unknown name returns an
        // empty set, which the check treats as no selection.
        return [this](const std::string& name) {
            ++runs[name];
            auto found = selections.find(name);
            return found == selections.end() ? ResultSet() : found->second;
        };
    }
    void draw(const std::string& issue, int sum) {
        // Only the issue and the sum matter to these tests, so the three digit fields are fixed at
        // "0".
        history.appendDraw(issue, "0", "0", "0", std::to_string(sum));
    }
    std::vector<std::string> rowCells(int row) const {
        std::vector<std::string> texts;
        // Reads every column, so whole-row comparisons catch a change in any cell.
        for (int c = 0; c < check.columnCount(); ++c) texts.push_back(check.cellText(row, c));
        return texts;
    }

    AdvancedCheck check;
    DrawHistory history;
    // selections is what the runner returns for each script name; runs counts runner calls per
    // name, which lets a test show that a row without a script never runs.
    std::map<std::string, ResultSet> selections;
    std::map<std::string, int> runs;
};

TEST_F(AdvancedCheckTest, ScoresOnlyTheTickedRowOfThePreviousResult) {
    selections["甲"] = cells({9, 10});
    // Rows 14 and 3 share a script, but only row 14 is scored later, because the first draw's sum
    // is 14.
    check.setScriptName(14, "甲");
    check.setScriptName(3, "甲");
    check.setTicked(14, true);
    check.setTicked(3, true);
    draw("1", 14);
    check.checkAdvanced(history, runner());
    // The stored selection is written with a comma before and after every member.
    EXPECT_EQ(check.numbers(14), ",9,10,");
    const auto untouched = rowCells(3);
    draw("2", 9);  // previous 14, newest 9
    check.checkAdvanced(history, runner());
    // Trace: the previous sum 14 picks row 14, and the newest sum 9 is in {9, 10}, so it wins: 1
    // win, "100%", 1 round in the last cell. The ninth cell stays empty because no loss has been
    // written yet; the later losses test shows it becoming "1".
    EXPECT_EQ(rowCells(14), (std::vector<std::string>{"14", "甲", ",9,10,", "1", "100%", "1", "1",
                                                      "0", "", "1"}));
    // Row 3 was ticked and has the same script, but the previous sum was never 3, so none of its
    // cells change.
    EXPECT_EQ(rowCells(3), untouched);
    draw("3", 9);  // previous 9: row 9 has no script
    check.checkAdvanced(history, runner());
    // The previous sum 9 points at row 9, which has no script, and row 14 is not the previous
    // result, so its round count stays at 1.
    EXPECT_EQ(check.cellText(14, advcol::Rounds), "1");
}

TEST_F(AdvancedCheckTest, UntickedRowsAndEmptySelectionsAreNeverScored) {
    selections["甲"] = cells({9});
    check.setScriptName(14, "甲");
    check.setScriptName(5, "空");  // selects nothing
    check.setTicked(5, true);
    draw("1", 14);
    check.checkAdvanced(history, runner());
    draw("2", 5);
    check.checkAdvanced(history, runner());
    // The previous sum 14 selected row 14, but that row is unticked, so its rounds cell has never
    // been written.
    EXPECT_EQ(check.cellText(14, advcol::Rounds), "");  // unticked
    EXPECT_EQ(check.numbers(5), "");
    draw("3", 9);
    check.checkAdvanced(history, runner());
    // Row 5 is ticked and the previous sum was 5, but its script returned an empty set, so there
    // is nothing to score.
    EXPECT_EQ(check.cellText(5, advcol::Rounds), "");  // its selection was empty
    // Ticking changes no selection; rows without a script run nothing.
    const std::string before = check.numbers(14);
    // Clicking the number header ticks every row (see HeaderClicks) without rerunning any script.
    check.headerClicked(advcol::Number);
    EXPECT_EQ(check.numbers(14), before);
    EXPECT_EQ(runs.count(""), 0u);
}

TEST_F(AdvancedCheckTest, LossesAndRates) {
    selections["甲"] = cells({1});
    check.setScriptName(0, "甲");
    check.setTicked(0, true);
    // Previous result 0 each time: 0 -> 1 (win), 0 -> 2 (loss), 0 -> 1 (win).
    int issue = 0;
    // Each pass appends a draw with sum 0 and then one with sum next. Row 0 is scored only on the
    // second draw of each pair, where 0 is the previous sum; on the first draw the previous sum is
    // 1 or 2, whose rows are empty.
    for (int next : {1, 2, 1}) {
        draw(std::to_string(++issue), 0);
        check.checkAdvanced(history, runner());
        draw(std::to_string(++issue), next);
        check.checkAdvanced(history, runner());
    }
    // 2 wins in 3 rounds gives "66.66%": two decimals, cut rather than rounded up. The streak
    // cells read 1, 1, 0 and 1 after the win, loss, win sequence.
    EXPECT_EQ(rowCells(0), (std::vector<std::string>{"00", "甲", ",1,", "2", "66.66%", "1", "1",
                                                     "0", "1", "3"}));
    EXPECT_EQ(advancedRateText(1, 2), "50%");
    // Zero rounds gives empty text instead of a division.
    EXPECT_EQ(advancedRateText(0, 0), "");
}

TEST_F(AdvancedCheckTest, HeaderClicks) {
    check.setTicked(2, true);
    // The script header does nothing, so only row 2 keeps its tick.
    check.headerClicked(advcol::Script);  // "对号脚本": nothing
    for (int row = 0; row < AdvancedCheck::kRows; ++row) EXPECT_EQ(check.ticked(row), row == 2);
    check.headerClicked(advcol::Number);
    for (int row = 0; row < AdvancedCheck::kRows; ++row) EXPECT_TRUE(check.ticked(row));
    EXPECT_EQ(check.headerText(2), "脚本号码");
    EXPECT_EQ(check.columnWidth(2), 180);
}

TEST(AdvancedPickedFile, OnlyFilesOfTheScriptFolderGiveANames) {
    namespace fs = std::filesystem;
    const test::TempDir temp;
    const fs::path& root = temp.path();
    fs::create_directories(root / "Script");
    // A doubled ".ini" extension still yields the bare name.
    EXPECT_EQ(scriptNameOfPickedFile(root / "Script", root / "Script" / "a.ini.ini"), "a");
    // A path that goes out through ".." and back into the Script folder still counts as inside it.
    EXPECT_EQ(scriptNameOfPickedFile(root / "Script", root / "Script" / ".." / "Script" / "b.ini"),
              "b");
    // A file outside the Script folder gives no name at all.
    EXPECT_FALSE(scriptNameOfPickedFile(root / "Script", root / "c.ini").has_value());
}

}  // namespace
}  // namespace brennix
