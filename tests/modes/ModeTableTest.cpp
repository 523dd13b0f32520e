/*
 * Tests ModeTable, a table of prediction rows carrying win and loss counters, streaks, tasks,
 * ticks and sorting, together with MissRecords, the task lines written to MessageLog, and the
 * reports unionOfSelected, yieldOf and concurrentMisses. In SetUp, ScoringTest connects one
 * MessageLog with a fixed clock and one MissRecords in a fresh temp folder to both a System table
 * and a Removal table. Each draw() call appends one draw, with issues counting up from 500, and
 * then scores the table against the whole history. Scoring compares each row's prediction with the
 * newest sum; a System row that loses appends the issue to that row's miss record.
 * ConcurrentMissTest builds a fixed 30-draw history to check which issues every ticked row missed.
 */
#include "board/BoardActions.h"
#include "core/DrawHistory.h"
#include "core/FileIo.h"
#include "core/MessageLog.h"
#include "modes/MissRecords.h"
#include "modes/ModeTable.h"
#include "support/Histories.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace brennix {
namespace {

using test::setOf;

std::filesystem::path freshFolder(const std::string& name) {
    // Each test gets its own folder, named after the test and wiped first, so files left by
    // earlier runs cannot reach its assertions.
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("brennix-modes-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<std::string> logTexts(const MessageLog& log) {
    std::vector<std::string> texts;
    for (const auto& line : log.lines()) texts.push_back(line.text);
    return texts;
}

// One table, a history that grows draw by draw, and the miss records in a temp folder.
class ScoringTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = freshFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        records.setFolder(folder);
        // A fixed clock keeps log lines the same from run to run.
        log.setClock([] { return "12:00:00"; });
        // Both tables share the one log and the one record store, so a test can read either
        // table's output in the same place.
        for (ModeTable* table : {&system, &removal}) {
            table->setMessageLog(&log);
            table->setMissRecords(&records);
        }
    }

    // Appends a draw and scores the table against it.
    void draw(ModeTable& table, int sum) {
        // The first three characters of the draw's digits fill the three digit fields; the sum is
        // passed separately as text.
        const auto d = test::drawOf(sum);
        history.appendDraw(std::to_string(issue++), d.digits.substr(0, 1), d.digits.substr(1, 1),
                           d.digits.substr(2, 1), std::to_string(sum));
        table.scoreDraw(history);
    }

    std::filesystem::path folder;
    MissRecords records;
    MessageLog log;
    DrawHistory history;
    // The first draw of a test is issue 500 and each later draw adds 1, so the miss records show
    // 500, 501 and so on.
    long long issue = 500;
    ModeTable system{ModeTableKind::System, {"标准算法", "空模式"}};
    ModeTable removal{ModeTableKind::Removal, {"去本期号码", "去个冷号"}};
};

TEST_F(ScoringTest, WinWinLossWinKeepsCountersRateAndMissRecord) {
    system.setPredictionText(0, ",1,2,3,");
    // Against {1, 2, 3}, the sums 1, 2, 9, 3 give win, win, loss, win. That means 3 wins in 4
    // rounds, a 75% rate, a current win streak of 1 with a best of 2, a loss streak reset to 0
    // with a best of 1, and one miss at issue 502.
    for (int sum : {1, 2, 9, 3}) draw(system, sum);
    const ModeRow& row = system.row(0);
    EXPECT_EQ(row.wins.value(), 3);
    EXPECT_EQ(row.rounds.value(), 4);
    EXPECT_EQ(system.cellText(0, modecol::Rate), "75%");
    EXPECT_EQ(row.winStreak.value(), 1);
    EXPECT_EQ(row.maxWinStreak.value(), 2);
    EXPECT_EQ(system.cellText(0, modecol::LossStreak), "0");
    EXPECT_EQ(row.maxLossStreak.value(), 1);
    // The record is the issue followed by a comma, both on disk and in memory.
    EXPECT_EQ(readFileBytes(folder / "标准算法").value_or("<none>"), "502,");
    EXPECT_EQ(records.contents("标准算法"), "502,");
}

TEST_F(ScoringTest, EmptyPredictionSkipsTheRowEntirely) {
    system.setPredictionText(0, ",5,");
    draw(system, 5);
    draw(system, 6);
    // Row 1 has no prediction, so every counter cell from Wins onward stays empty rather than
    // showing 0.
    for (int column = modecol::Wins; column < modecol::ModeColumnCount; ++column)
        EXPECT_EQ(system.cellText(1, column), "") << "column " << column;
    EXPECT_EQ(system.cellText(0, modecol::Rounds), "2");
}

TEST_F(ScoringTest, CellsStayEmptyUntilTheirFirstWrite) {
    system.setPredictionText(0, ",5,");
    draw(system, 9);  // a loss: wins and the win maximum have never been written
    EXPECT_EQ(system.cellText(0, modecol::Wins), "");
    EXPECT_EQ(system.cellText(0, modecol::MaxWinStreak), "");
    EXPECT_EQ(system.cellText(0, modecol::WinStreak), "0");
    // With 0 wins in 1 round, the rate is "0%", while the untouched win cells stay blank.
    EXPECT_EQ(system.cellText(0, modecol::Rate), "0%");
}

TEST(RateText, FirstFourCharactersOfTheFifteenDigitForm) {
    struct Case {
        int wins, rounds;
        const char* text;
    };
    // Each rate is the first four characters of wins / rounds * 100 printed to fifteen significant
    // digits, followed by "%". For example, 2/3 gives 66.6666666666667, so "66.6"; 1/7 gives
    // 14.2857..., so "14.2"; 3/3 gives "100".
    for (const Case& c : {Case{2, 3, "66.6%"}, Case{1, 2, "50%"}, Case{3, 3, "100%"},
                          Case{1, 7, "14.2%"}, Case{0, 4, "0%"}, Case{1, 3, "33.3%"}}) {
        ModeRow row;
        row.wins.set(c.wins);
        row.rounds.set(c.rounds);
        EXPECT_EQ(row.rateText(), c.text) << c.wins << "/" << c.rounds;
    }
}

TEST_F(ScoringTest, RemovalTableWinsOnNonMembersOnceItsGateRowPredicts) {
    // The removal table scores only once row 1 has a prediction. A removal row wins when the sum
    // is not in its set: 12 is a win for ",5," and 5 is a loss.
    removal.setPredictionText(0, ",5,");
    draw(removal, 12);
    EXPECT_EQ(removal.cellText(0, modecol::Rounds), "") << "gate row still empty";
    // ",," is a prediction that is not empty but has no members (see PredictionText), so it lets
    // the table score.
    removal.setPredictionText(1, ",,");
    draw(removal, 12);
    draw(removal, 5);
    EXPECT_EQ(removal.row(0).wins.value(), 1);
    EXPECT_EQ(removal.row(0).rounds.value(), 2);
    EXPECT_EQ(removal.row(0).lossStreak.value(), 1);
    EXPECT_EQ(removal.row(1).wins.value(), 2) << "\",,\" removes nothing, so it always wins";
    EXPECT_TRUE(records.issues("去本期号码").empty()) << "the removal table keeps no miss records";
    EXPECT_FALSE(std::filesystem::exists(folder / "去本期号码"));
}

TEST_F(ScoringTest, TaskLineOnEveryDrawThatReachesTheTask) {
    system.setPredictionText(0, ",1,");
    // A win task of 3 and a loss task of 2. Four wins give streaks 1 to 4, and a line is logged at
    // 3 and at 4 (reached, not only equal). The first loss then has a streak of 1, below 2, so it
    // logs nothing.
    system.setTask(0, 3, 2);
    for (int sum : {1, 1, 1, 1, 9}) draw(system, sum);
    const std::vector<std::string> expected(2, "系统算法 标准算法 达到胜负任务条件");
    EXPECT_EQ(logTexts(log), expected) << "third and fourth win only";
    for (const auto& line : log.lines()) EXPECT_EQ(line.colour, 33023);
    draw(system, 9);  // second loss reaches the loss task
    EXPECT_EQ(log.lines().size(), 3u);
    EXPECT_TRUE(taskReached(system.row(0)));
}

TEST_F(ScoringTest, OneTaskAloneLogsNothing) {
    system.setPredictionText(0, ",1,");
    // A win task on its own never logs, even though the win streak passes it.
    system.setTask(0, 1, std::nullopt);
    for (int sum : {1, 1, 1}) draw(system, sum);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(system.cellText(0, modecol::WinTask), "1");
    EXPECT_EQ(system.cellText(0, modecol::LossTask), "");
}

TEST(TaskGate, ReachedAndExactForms) {
    ModeRow row;
    // A row with no tasks passes both forms of the gate.
    EXPECT_TRUE(taskReached(row)) << "no tasks: the gate passes";
    EXPECT_TRUE(taskReachedExactly(row));
    row.winTask = 3;
    row.lossTask = 2;
    row.winStreak.set(4);
    row.lossStreak.set(0);
    EXPECT_TRUE(taskReached(row));
    // The exact form needs the streak to equal the task, and 4 is not 3. The plain form passes
    // once either streak reaches its task.
    EXPECT_FALSE(taskReachedExactly(row));
    row.winStreak.set(3);
    EXPECT_TRUE(taskReachedExactly(row));
    row.winStreak.set(0);
    row.lossStreak.set(1);
    EXPECT_FALSE(taskReached(row));
}

TEST_F(ScoringTest, MissingTempFolderIsNoErrorAndTheRecordStaysInMemory) {
    // The folder does not exist: the miss is kept in memory, nothing is written, and the folder is
    // not created.
    records.setFolder(folder / "absent");
    system.setPredictionText(0, ",1,");
    draw(system, 2);
    EXPECT_EQ(records.contents("标准算法"), "500,");
    EXPECT_FALSE(std::filesystem::exists(folder / "absent"));
}

TEST_F(ScoringTest, DeferredRecordsAreWrittenOnFlush) {
    system.setPredictionText(0, ",1,");
    // While deferred, no file is written. Once deferral is off, the next append writes all three
    // misses, 500, 501 and 502.
    records.setDeferred(true);
    draw(system, 2);
    draw(system, 3);
    EXPECT_FALSE(std::filesystem::exists(folder / "标准算法"));
    records.setDeferred(false);
    draw(system, 4);
    EXPECT_EQ(readFileBytes(folder / "标准算法").value_or(""), "500,501,502,");
}

TEST(MissRecordFiles, DeletingRemovesFilesAndRecordsButNeverLeavesTheFolder) {
    const auto folder = freshFolder("delete");
    std::ofstream(folder / "标准算法") << "1,";
    std::ofstream(folder.parent_path() / "keep.txt") << "x";
    MissRecords records(folder);
    records.append("标准算法", 7);
    // Only the plain name inside the folder is removed. A missing name is ignored, and names that
    // lead out through ".." leave the parent's file alone.
    records.deleteRecords({"标准算法", "不存在", "../keep.txt", ".."});
    EXPECT_FALSE(std::filesystem::exists(folder / "标准算法"));
    EXPECT_TRUE(std::filesystem::exists(folder.parent_path() / "keep.txt"));
    EXPECT_TRUE(records.issues("标准算法").empty());
    // Deleting from a folder that does not exist is not an error.
    MissRecords noFolder(folder / "none");
    noFolder.deleteRecords({"标准算法"});  // a missing folder is not an error
}

TEST(PredictionText, KeepsTheTextAModeProduced) {
    struct Case {
        const char* text;
        bool empty;
        ResultSet members;
    };
    for (const Case& c :
         {Case{"", true, {}}, Case{",,", false, {}}, Case{",1,2,", false, setOf({1, 2})},
          Case{",3,,3,27,", false, setOf({3, 27})}, Case{",05,", false, {}}}) {
        // fromText keeps the text exactly as given. ",3,,3,27," keeps its repeats and its empty
        // member in the text while the set holds only {3, 27}. ",05," adds no member, and only the
        // empty text counts as an empty prediction.
        const Prediction p = Prediction::fromText(c.text);
        EXPECT_EQ(p.text(), c.text);
        EXPECT_EQ(p.empty(), c.empty) << c.text;
        EXPECT_EQ(p.set(), c.members) << c.text;
    }
    // of() writes the members in ascending order, whatever order they were given in.
    EXPECT_EQ(Prediction::of(setOf({27, 0})).text(), ",0,27,");
}

TEST(ModeTableColumns, HeadersAndWidthsPerTable) {
    ModeTable system(ModeTableKind::System), removal(ModeTableKind::Removal),
        scripts(ModeTableKind::Scripts);
    EXPECT_EQ(system.headerText(0), "计算方法");
    EXPECT_EQ(system.headerText(1), "计算结果");
    EXPECT_EQ(removal.headerText(0), "去号方法");
    EXPECT_EQ(removal.headerText(1), "去号结果");
    EXPECT_EQ(scripts.headerText(0), "脚本名");
    EXPECT_EQ(scripts.headerText(1), "计算结果");
    const char* headers[] = {"胜局", "成功率",   "连胜",     "最高",     "连败",
                             "最高", "连胜任务", "连败任务", "统计局数", "优先级"};
    // The first two widths belong to the name and prediction columns, whose headers depend on the
    // table kind; from column 2 on, headers and widths are the same for every kind.
    const int widths[] = {100, 100, 38, 50, 38, 38, 38, 38, 60, 60, 60, 50};
    ASSERT_EQ(system.columnCount(), 12);
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(system.columnWidth(c), widths[c]);
        if (c >= 2) {
            EXPECT_EQ(system.headerText(c), headers[c - 2]);
        }
    }
    EXPECT_EQ(scripts.logPrefix(), "自定义脚本 ");
    EXPECT_TRUE(scripts.hasTicks());
}

TEST(ModeTableRows, ScriptTableIsRebuiltFromItsFiles) {
    ModeTable scripts(ModeTableKind::Scripts);
    int resets = 0;
    // The count covers every rowsReset signal emitted over the calls below.
    auto subscription = scripts.rowsReset.connect([&] { ++resets; });
    EXPECT_EQ(scripts.addRow("甲"), 0);
    EXPECT_EQ(scripts.addRow("乙"), 1);
    scripts.setPredictionText(1, ",3,,3,");
    scripts.setTicked(1, true);
    scripts.selectRow(1);
    EXPECT_EQ(scripts.cellText(1, modecol::Prediction), ",3,,3,");
    EXPECT_EQ(scripts.findRow("乙"), 1);
    scripts.clearRows();
    EXPECT_EQ(scripts.rowCount(), 0);
    // Clearing the rows also clears the selection, which falls back to -1.
    EXPECT_EQ(scripts.selectedRow(), -1);
    EXPECT_EQ(resets, 3);
}

TEST(ModeTableTicks, SetTicksAndSelectAll) {
    ModeTable table(ModeTableKind::System, {"a", "b", "c"});
    table.setTicked(2, true);
    table.setTicks({true, false});  // fewer items: row 2 keeps its tick
    EXPECT_EQ(table.ticks(), (std::vector<bool>{true, false, true}));
    table.setTicks({false, false, false, true});  // surplus items are ignored
    EXPECT_EQ(table.ticks(), (std::vector<bool>{false, false, false}));
    table.selectAll();
    EXPECT_EQ(table.ticks(), (std::vector<bool>{true, true, true}));
}

TEST(ModeTableTasks, CancelledAnswersLeaveTheCells) {
    ModeTable table(ModeTableKind::System, {"a", "b"});
    // setTaskAll sets both tasks on every row; a nullopt leaves that cell as it was.
    table.setTaskAll(3, 2);
    table.setTask(1, std::nullopt, 5);
    EXPECT_EQ(table.cellText(0, modecol::WinTask), "3");
    EXPECT_EQ(table.cellText(1, modecol::WinTask), "3");
    EXPECT_EQ(table.cellText(1, modecol::LossTask), "5");
    table.setTaskAll(std::nullopt, std::nullopt);
    EXPECT_EQ(table.cellText(0, modecol::LossTask), "2");
}

TEST_F(ScoringTest, SortByWinsMovesRowsButNotTicks) {
    ModeTable table(ModeTableKind::Scripts, {"少", "多", "中"});
    table.setMissRecords(&records);
    table.setPredictionText(0, ",1,");
    table.setPredictionText(1, ",1,2,3,");
    table.setPredictionText(2, ",1,2,");
    table.setTicked(0, true);
    // Against the sums 1, 2, 3, row "少" wins once, "多" three times and "中" twice.
    for (int sum : {1, 2, 3}) draw(table, sum);
    table.sortByColumn(modecol::Wins);
    // The wins sort puts the largest count first. Ticks stay with their positions, so row 0 is
    // still ticked even though it now holds "多".
    EXPECT_EQ(table.names(), (std::vector<std::string>{"多", "中", "少"}));
    EXPECT_EQ(table.cellText(0, modecol::Wins), "3");
    EXPECT_EQ(table.ticks(), (std::vector<bool>{true, false, false}));
    table.sortByColumn(modecol::Name);  // all names read as 0: nothing moves
    EXPECT_EQ(table.names(), (std::vector<std::string>{"多", "中", "少"}));
}

TEST(ExchangeSort, LargestFirstWithTheTablesSwapOrder) {
    std::vector<double> values = {1, 5, 3, 5, 0};
    std::vector<int> ids = {0, 1, 2, 3, 4};
    // Sorts the values largest first and calls the swap callback with the two indices each time it
    // swaps, so a caller can mirror every move. The result shows that equal values do not keep
    // their original order.
    exchangeSortDescending(values, [&](int a, int b) { std::swap(ids[a], ids[b]); });
    EXPECT_EQ(values, (std::vector<double>{5, 5, 3, 1, 0}));
    // The walk from the bottom swaps the later 5 to the top first.
    EXPECT_EQ(ids, (std::vector<int>{3, 1, 2, 0, 4}));
}

// Records each board call as text so tests can check both which calls were made and their order.
class RecordingBoard : public BoardActions {
  public:
    void fillStandard(std::string_view list) override {
        calls.push_back("fill" + std::string(list));
    }
    void addStandard(std::string_view list) override { calls.push_back("add" + std::string(list)); }
    void clearNumbers(std::string_view list) override {
        calls.push_back("clear" + std::string(list));
    }
    void clearBoard() override { calls.push_back("clearBoard"); }
    std::vector<std::string> calls;
};

TEST(ModeTableBoard, MenuAndDoubleClickPerTable) {
    RecordingBoard board;
    ModeTable system(ModeTableKind::System, {"a", "b"});
    ModeTable removal(ModeTableKind::Removal, {"c"});
    system.setPredictionText(1, ",1,2,");
    removal.setPredictionText(0, ",5,");
    // No row is selected, so this makes no board call.
    system.writeSelectedToBoard(board);  // nothing selected
    system.activateRow(1, board);
    system.addSelectedToBoard(board);
    removal.activateRow(0, board);
    removal.writeSelectedToBoard(board);
    removal.addSelectedToBoard(board);
    // The System table fills on activation and adds on add; the Removal table only ever clears
    // numbers, and its three calls leave two clear entries.
    EXPECT_EQ(board.calls,
              (std::vector<std::string>{"fill,1,2,", "add,1,2,", "clear,5,", "clear,5,"}));
    EXPECT_EQ(system.selectedRow(), 1);
}

TEST(ModeReports, UnionOfTickedRows) {
    MessageLog log;
    ModeTable table(ModeTableKind::System, {"a", "b", "c"});
    // With no ticked row, the result is empty text and no line is logged, since only two lines
    // exist after the next call.
    EXPECT_EQ(unionOfSelected(table, log), "");
    table.setPredictionText(0, ",1,2,");
    table.setPredictionText(1, ",2,27,");
    table.setPredictionText(2, ",9,");
    table.setTicked(0, true);
    table.setTicked(1, true);
    // The union of ticked rows 0 and 1 is {1, 2, 27}; row 2 is not ticked and is left out.
    EXPECT_EQ(unionOfSelected(table, log), ",1,2,27,");
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "当前列表所选择的模式并集为:");
    EXPECT_EQ(log.lines()[1].text, "当前列表所选择的模式并集为:,1,2,27,");
    EXPECT_EQ(log.lines()[1].colour, 16711824);
}

TEST(ModeReports, YieldPerTable) {
    MessageLog log;
    ModeTable system(ModeTableKind::System, {"全包", "空"});
    ModeTable removal(ModeTableKind::Removal, {"去"});
    // Yield is 1000 three-digit draws divided by the prediction's coverage, times 100%. All 28
    // sums cover 1000 draws, giving 100%. The sums 13 and 14 cover 75 + 75 = 150 draws, giving
    // 666.67%. An empty row gives 0%, and a removal table cannot compute a yield.
    system.setPredictionText(0, numberListOf(test::rangeOf(0, 27)));
    system.selectRow(0);
    yieldOf(system, log);
    system.setPredictionText(0, ",13,14,");  // coverage 150
    yieldOf(system, log);
    system.selectRow(1);
    yieldOf(system, log);
    yieldOf(removal, log);
    EXPECT_EQ(logTexts(log),
              (std::vector<std::string>{
                  "模式:全包的收益率大概在100%左右", "模式:全包的收益率大概在666.666666666667%左右",
                  "模式:空的收益率大概在0%左右", "去号模式无法计算其收益率"}));
}

// Draws of issues 1 .. rows (issue n has sum n mod 28), with the given misses recorded.
class ConcurrentMissTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::vector<test::Draw> draws;
        // Loads 30 draws newest first, starting from issue 1, with sums n mod 28, so issues 28 to
        // 30 have sums 0, 1 and 2.
        for (int n = 30; n >= 1; --n) draws.push_back(test::drawOf(n % 28));
        test::loadNewestFirst(history, draws, 1);
        system.setMissRecords(&records);
        scripts.setMissRecords(&records);
        log.setClock([] { return ""; });
    }
    MissRecords records;
    MessageLog log;
    DrawHistory history;
    ModeTable system{ModeTableKind::System, {"甲", "乙"}};
    ModeTable scripts{ModeTableKind::Scripts, {"丙"}};
};

TEST_F(ConcurrentMissTest, OnlyTheNewestDrawsAfterThe27OldestAreExamined) {
    // 30 rows: rows 2, 1, 0 (issues 28, 29, 30) are examined.
    for (long long issue : {3, 28, 30}) records.append("甲", issue);
    for (long long issue : {3, 28, 29, 30}) records.append("丙", issue);
    records.append("乙", 28);
    system.setTicked(0, true);
    scripts.setTicked(0, true);
    concurrentMisses(system, &scripts, history, log);
    EXPECT_EQ(logTexts(log),
              (std::vector<std::string>{"所选模式:甲,丙,", "同时出错的期号为:28,30,共2期",
                                        "共计算3期,胜率为33.3333333333333%"}));
}

TEST_F(ConcurrentMissTest, NoTickedRowCountsEveryExaminedDraw) {
    // With no row ticked, every examined draw counts as a common miss, so the win rate is 0%.
    concurrentMisses(system, &scripts, history, log);
    EXPECT_EQ(logTexts(log),
              (std::vector<std::string>{"所选模式:", "同时出错的期号为:28,29,30,共3期",
                                        "共计算3期,胜率为0%"}));
}

TEST_F(ConcurrentMissTest, IssuesMatchAsWholeNumbersNotAsTextInsideOthers) {
    records.append("甲", 280);  // holds the text "28" but is not issue 28
    records.append("甲", 129);
    system.setTicked(0, true);
    concurrentMisses(system, nullptr, history, log);
    EXPECT_EQ(log.lines().back().text, "暂时没有同时出错的期号");
}

TEST_F(ConcurrentMissTest, NothingInCommonAndShortHistories) {
    // "甲" missed 29 and "乙" missed nothing, so no issue is shared by both ticked rows.
    records.append("甲", 29);
    system.setTicked(0, true);
    system.setTicked(1, true);
    concurrentMisses(system, nullptr, history, log);
    EXPECT_EQ(log.lines().back().text, "暂时没有同时出错的期号");
    DrawHistory shortHistory;
    test::loadNewestFirst(shortHistory, test::sumsNewestFirst({1, 2}));
    concurrentMisses(system, nullptr, shortHistory, log);  // fewer than 28 rows: nothing examined
    EXPECT_EQ(log.lines().back().text, "暂时没有同时出错的期号");
}

}  // namespace
}  // namespace brennix
