/*
 * Tests ScriptLibrary, which saves, lists, reads, deletes, tests and scores scripts kept as GBK
 * .ini files under a Script folder of a temporary program folder, and shows them as rows of the
 * Scripts mode table. The fixture builds one ScriptStore over that folder, a ScriptEngine that
 * runs scripts through a TablesScriptContext seeing the three mode tables and a draw history, and
 * a library bundling all of these with the message log. The members are declared in the order they
 * must be built, because the store needs the folder and the engine needs both store and context.
 * Tests write files directly to act as outside changes, then check names, rows, ticks, prediction
 * cells and the bytes on disk.
 */
#include "board/BetBoard.h"
#include "core/DrawHistory.h"
#include "core/MessageLog.h"
#include "core/Text.h"
#include "modes/ModeTable.h"
#include "script/ScriptContext.h"
#include "script/ScriptEngine.h"
#include "script/ScriptLibrary.h"
#include "script/ScriptStore.h"
#include "support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brennix {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// The script commands over a temporary program folder.
class ScriptLibraryTest : public ::testing::Test {
  protected:
    // Hands the context all three tables so a script can reach the Scripts table, pins the log
    // clock so logged lines are fixed, and loads two draws (issue|digits|sum) so predictions and
    // scoring have history to work on.
    ScriptLibraryTest() {
        m_context.setTable(ModeTableKind::System, &m_system);
        m_context.setTable(ModeTableKind::Removal, &m_removal);
        m_context.setTable(ModeTableKind::Scripts, &m_scripts);
        m_log.setClock([] { return std::string("12:00:00"); });
        m_history.loadHistory("1001|555|15/1002|999|27/");
    }

    // Builds the path through pathFromUtf8, so a non-ASCII name such as 甲 lands on the same file
    // name the library uses.
    fs::path scriptFile(const std::string& name) const {
        return m_folder.path() / "Script" / pathFromUtf8(name + ".ini");
    }
    // Writes GBK bytes as the library does, so the library reads these files like its own.
    void putScript(const std::string& name, const std::string& utf8Text) {
        writeBytes(scriptFile(name), utf8ToGbk(utf8Text));
    }
    // Only regular files are collected, recursively, so the Script folder itself or an empty
    // directory never counts toward "nothing was written".
    std::vector<fs::path> filesUnder(const fs::path& root) const {
        std::vector<fs::path> files;
        for (auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file()) files.push_back(entry.path());
        return files;
    }

    TempDir m_folder;
    DrawHistory m_history;
    MessageLog m_log;
    // Names of system modes; saving a script under one of them is refused.
    ModeTable m_system{ModeTableKind::System, {"标准算法", "战神模式"}};
    // Names of removal modes, checked the same way.
    ModeTable m_removal{ModeTableKind::Removal, {"去个冷号"}};
    // Starts empty; only the library adds rows here.
    ModeTable m_scripts{ModeTableKind::Scripts};
    ScriptStore m_store{m_folder.path()};
    TablesScriptContext m_context{m_history};
    ScriptEngine m_engine{m_store, m_context, &m_scripts};
    ScriptLibrary m_library{{m_store, m_engine, m_scripts, m_system, m_removal, m_history, m_log}};
};

// Only regular .ini files are listed, sorted by bytes: "A" (0x41) before "a" (0x61), and the
// multi-byte UTF-8 of 甲 after all ASCII; the .txt file and the directory named dir.ini are
// skipped.
TEST_F(ScriptLibraryTest, ListsIniFilesInByteOrderOfFileNames) {
    putScript("b", "");
    putScript("a", "");
    putScript("甲", "");
    putScript("A", "");
    writeBytes(m_folder.path() / "Script" / pathFromUtf8("例程.txt"), "x");
    fs::create_directories(m_folder.path() / "Script" / "dir.ini");
    // With false only the name list is filled and no row is added; with true each name also gets a
    // row.
    m_library.listScripts(false);
    EXPECT_EQ(m_library.names(), (std::vector<std::string>{"A", "a", "b", "甲"}));
    EXPECT_EQ(m_scripts.rowCount(), 0);
    m_library.listScripts(true);
    EXPECT_EQ(m_scripts.names(), (std::vector<std::string>{"A", "a", "b", "甲"}));
}

// Another program (Lintaro) added a script and changed one: a rescan lists the new one with
// a row of its own (unticked, at the bottom) and runs every script as its file is now.
TEST_F(ScriptLibraryTest, ARescanTakesScriptsAddedAndChangedOutside) {
    // Baseline: 压大() predicts 14 to 27, checked before the file is changed.
    putScript("旧", "[]\r\n压大()");
    m_library.listScripts(true);
    m_scripts.setTicked(0, true);
    m_library.refreshScriptPredictions();
    ASSERT_EQ(m_scripts.cellText(0, modecol::Prediction),
              ",14,15,16,17,18,19,20,21,22,23,24,25,26,27,");
    int told = 0;
    // `sub` is kept alive for the rest of the test so every namesChanged signal is counted.
    auto sub = m_library.namesChanged.connect([&told] { ++told; });
    putScript("新", "[]\r\n压号(7)");
    putScript("旧", "[]\r\n压小()");
    // One rescan sends one signal even though one file was added and one changed.
    m_library.rescanFolder();
    EXPECT_EQ(told, 1);
    // Names are byte-sorted, so 新 comes first, but rows keep their old order and the new one is
    // appended unticked.
    EXPECT_EQ(m_library.names(), (std::vector<std::string>{"新", "旧"}));
    ASSERT_EQ(m_scripts.names(), (std::vector<std::string>{"旧", "新"}));
    EXPECT_TRUE(m_scripts.ticked(0));
    EXPECT_FALSE(m_scripts.ticked(1));
    // The changed file is run again: 压小() now predicts 0 to 13.
    EXPECT_EQ(m_scripts.cellText(0, modecol::Prediction), ",0,1,2,3,4,5,6,7,8,9,10,11,12,13,");
    EXPECT_EQ(m_scripts.cellText(1, modecol::Prediction), ",7,");
    // A file removed outside keeps its row (it runs as an empty script) until "删除".
    fs::remove(scriptFile("新"));
    m_library.rescanFolder();
    // The name list drops the removed file while its row stays.
    EXPECT_EQ(m_library.names(), std::vector<std::string>{"旧"});
    EXPECT_EQ(m_scripts.rowCount(), 2);
}

// saveNewScript turns LF into CR LF and encodes GBK, and it also runs the new script to fill its
// prediction cell.
TEST_F(ScriptLibraryTest, SaveWritesGbkWithCrLfAndAddsARow) {
    const auto notices = m_library.saveNewScript("我的脚本", "[]\n压大()");
    EXPECT_TRUE(notices.empty());
    // The file name on disk is UTF-8; the contents are GBK ("压" is D1 B9) with CR LF.
    EXPECT_EQ(readBytes(scriptFile("我的脚本")), "[]\r\n\xD1\xB9\xB4\xF3()");
    EXPECT_EQ(m_library.names(), std::vector<std::string>{"我的脚本"});
    ASSERT_EQ(m_scripts.rowCount(), 1);
    EXPECT_EQ(m_scripts.cellText(0, modecol::Prediction),
              ",14,15,16,17,18,19,20,21,22,23,24,25,26,27,");
    auto read = m_library.readScript("我的脚本");
    EXPECT_TRUE(read.ok);
    // readScript gives the text back as UTF-8 with the CR LF kept.
    EXPECT_EQ(read.text, "[]\r\n压大()");
}

// The first save must succeed so that the duplicate case below has something to clash with.
TEST_F(ScriptLibraryTest, SaveRefusesClashesWithoutWriting) {
    ASSERT_TRUE(m_library.saveNewScript("甲", "[]\r\n压小()").empty());
    struct Case {
        std::string name, message;
    };
    for (const Case& c :
         {Case{"", "请先设定脚本名"}, Case{"甲", "脚本名重复"},
          Case{"标准算法", "脚本名与系统模式重复"}, Case{"去个冷号", "脚本名与系统去号模式重复"}}) {
        // Each refused name yields exactly one notice, in the order empty, duplicate, system mode,
        // removal mode.
        EXPECT_EQ(m_library.saveNewScript(c.name, "[]\r\n压大()"), Notices{c.message}) << c.name;
    }
    EXPECT_EQ(readBytes(scriptFile("甲")), utf8ToGbk("[]\r\n压小()"));  // unchanged
    EXPECT_EQ(m_scripts.rowCount(), 1);
    // One file only: none of the refused saves left a file behind.
    EXPECT_EQ(filesUnder(m_folder.path()).size(), 1u);
}

// Refused: path separators, "..", reserved device names in any case, characters illegal in file
// names, a tab, an ".ini" suffix, and a trailing dot or space; both saving commands refuse each
// with one notice.
TEST_F(ScriptLibraryTest, NamesThatAreNoFileNameAreRefused) {
    for (const std::string name :
         {"../evil", "a/b", "a\\b", "..", "x..y", "CON", "lpt1", "a:b", "a*", "a?", "a|b", "a<b",
          "tab\there", "a.ini", "dot.", "space "}) {
        const auto notices = m_library.saveNewScript(name, "[]\r\n压大()");
        ASSERT_EQ(notices.size(), 1u) << name;
        EXPECT_FALSE(notices[0].empty()) << name;
        const auto boardNotices = m_library.saveBoardTemplate(name, BetBoard());
        EXPECT_EQ(boardNotices.size(), 1u) << name;
    }
    EXPECT_EQ(m_scripts.rowCount(), 0);
    EXPECT_TRUE(filesUnder(m_folder.path()).empty());
    // Nothing outside the folder is read, run or deleted either.
    writeBytes(m_folder.path() / "outside.ini", "[]\r\n\xD1\xB9\xB4\xF3()");
    EXPECT_FALSE(m_library.readScript("../outside").ok);
    EXPECT_EQ(m_engine.run("../outside").selection, ResultSet());
    EXPECT_EQ(m_library.deleteScript("../outside").size(), 1u);
    EXPECT_TRUE(fs::exists(m_folder.path() / "outside.ini"));
}

// Saving refuses "x..y", yet a file already named with doubled points is listed, so running,
// reading and deleting must still accept it.
TEST_F(ScriptLibraryTest, AFileWithDoubledPointsInItsNameRunsReadsAndDeletes) {
    // Saved by the script editor into the folder: listed, so it must also run.
    putScript("v1..2", "[]\r\n压号(7)");
    m_library.listScripts(true);
    EXPECT_EQ(m_library.names(), std::vector<std::string>{"v1..2"});
    EXPECT_EQ(m_engine.run("v1..2").selection, ResultSet().set(7));
    EXPECT_TRUE(m_library.readScript("v1..2").ok);
    EXPECT_TRUE(m_library.deleteScript("v1..2").empty());
    EXPECT_FALSE(fs::exists(scriptFile("v1..2")));
    EXPECT_EQ(m_scripts.rowCount(), 0);
}

TEST_F(ScriptLibraryTest, DeleteRemovesFileRowsAndListEntries) {
    ASSERT_TRUE(m_library.saveNewScript("甲", "[]").empty());
    ASSERT_TRUE(m_library.saveNewScript("乙", "[]").empty());
    // A duplicate row shows that deleting removes every row of that name, not just the first.
    m_scripts.addRow("甲");  // a second row of the same name
    EXPECT_TRUE(m_library.deleteScript("甲").empty());
    EXPECT_FALSE(fs::exists(scriptFile("甲")));
    EXPECT_EQ(m_scripts.names(), std::vector<std::string>{"乙"});
    EXPECT_EQ(m_library.names(), std::vector<std::string>{"乙"});
    // A row whose file is gone is still removed.
    m_scripts.addRow("丙");
    // deleteTemplate on a name with no file still drops its row and reports nothing.
    EXPECT_TRUE(m_library.deleteTemplate("丙").empty());
    EXPECT_EQ(m_scripts.names(), std::vector<std::string>{"乙"});
    // Reading the deleted file gives one notice instead of text.
    EXPECT_EQ(m_library.readScript("甲").notices.size(), 1u);
}

TEST_F(ScriptLibraryTest, TestScriptLogsTheSelection) {
    // An empty name gives two notices, the second asking for a script; nothing is logged and the
    // log is not shown.
    auto none = m_library.testScript("");
    ASSERT_EQ(none.notices.size(), 2u);
    EXPECT_EQ(none.notices[1], "请选择脚本进行测试");
    EXPECT_FALSE(none.showLog);
    EXPECT_TRUE(m_log.lines().empty());

    putScript("甲", "[]\r\n压号(0) 压号尾数(2)");
    auto run = m_library.testScript("甲");
    EXPECT_EQ(run.notices.size(), 1u);
    // The first notice is shared: a real run returns only that one.
    EXPECT_EQ(run.notices[0], none.notices[0]);
    EXPECT_TRUE(run.showLog);
    ASSERT_EQ(m_log.lines().size(), 1u);
    // 压号(0) plus 压号尾数(2) gives 0 and every number from 0 to 27 ending in 2, that is 2, 12 and 22,
    // logged in blue.
    EXPECT_EQ(m_log.lines()[0].text, "脚本运行完成,运行结果0,2,12,22,");
    EXPECT_EQ(m_log.lines()[0].colour, colour::kBlue);
}

// A template records which boxes were filled, not their amounts; each becomes one 压号 line ending
// in CR LF.
TEST_F(ScriptLibraryTest, TemplatesKeepWhichBoxesWereFilled) {
    BetBoard board;
    board.setBoxText(3, "100");
    board.setBoxText(14, "abc");  // non-numeric text counts as filled
    EXPECT_TRUE(m_library.saveBoardTemplate("模板", board).empty());
    EXPECT_EQ(readBytes(scriptFile("模板")), utf8ToGbk("[]\r\n压号(3)\r\n压号(14)\r\n"));
    EXPECT_EQ(m_scripts.findRow("模板"), 0);
    // The template duplicate message differs from saveNewScript's.
    EXPECT_EQ(m_library.saveBoardTemplate("模板", board), Notices{"脚本名以存在,请换名试试."});
    EXPECT_EQ(m_library.saveBoardTemplate("", board), Notices{"请先指定脚本名"});
    // Mode names are not checked for templates.
    EXPECT_TRUE(m_library.saveBoardTemplate("标准算法", board).empty());

    BetBoard target;
    target.setBoxText(5, "77");
    // applyTemplate puts each box's standard amount into the template's boxes and leaves every
    // other box as it was: box 5 keeps 77 and box 4 stays empty.
    m_library.applyTemplate("模板", target);
    EXPECT_EQ(target.boxText(3), std::to_string(target.standardAmount(3)));
    EXPECT_EQ(target.boxText(14), std::to_string(target.standardAmount(14)));
    EXPECT_EQ(target.boxText(5), "77");
    EXPECT_TRUE(target.isEmpty(4));
}

// The engine notices a changed file by its size or its modification time.
TEST_F(ScriptLibraryTest, ARunSeesTheFileAsItIsNow) {
    putScript("甲", "[]\r\n压号(1)");
    EXPECT_EQ(m_engine.run("甲").selection, ResultSet().set(1));
    putScript("甲", "[]\r\n压号(12)");  // another size
    EXPECT_EQ(m_engine.run("甲").selection, ResultSet().set(12));
    putScript("甲", "[]\r\n压号(13)");  // same size: the modification time tells
    // The new text has the same size as the old, so the time is moved forward two seconds to make
    // the change visible.
    fs::last_write_time(scriptFile("甲"),
                        fs::last_write_time(scriptFile("甲")) + std::chrono::seconds(2));
    EXPECT_EQ(m_engine.run("甲").selection, ResultSet().set(13));
    fs::remove(scriptFile("甲"));
    // A missing file runs as empty, and a file written again is read anew.
    EXPECT_EQ(m_engine.run("甲").selection, ResultSet());
    putScript("甲", "[]\r\n压号(2)");
    EXPECT_EQ(m_engine.run("甲").selection, ResultSet().set(2));
}

// While held, scripts are found by the order they were asked in; any order still finds
// each by its name, and a release reads changed files again.
TEST_F(ScriptLibraryTest, HeldScriptsAreFoundInAnyOrder) {
    const std::vector<std::pair<std::string, int>> scripts = {{"甲", 1}, {"乙", 2}, {"丙", 3}};
    for (const auto& [name, number] : scripts)
        putScript(name, "[]\r\n压号(" + std::to_string(number) + ")");
    // While held, the store keeps what it has read; the orders below repeat, skip and reverse
    // scripts to show that each is still found by name.
    m_store.setHeld(true);
    const std::vector<std::vector<int>> orders = {
        {0, 1, 2}, {0, 1, 2}, {0, 2}, {0, 1, 2}, {2, 1, 0}, {1}, {1, 1}, {0, 1, 2, 0, 1, 2}};
    for (const auto& order : orders)
        for (int i : order) {
            const auto& [name, number] = scripts[static_cast<std::size_t>(i)];
            EXPECT_EQ(m_engine.run(name).selection, ResultSet().set(static_cast<std::size_t>(number)))
                << name;
        }
    // Changed while held, so the old 压号(2) still runs until the release.
    putScript("乙", "[]\r\n压号(20)");  // unseen while held
    EXPECT_EQ(m_engine.run("乙").selection, ResultSet().set(2));
    m_store.setHeld(false);
    EXPECT_EQ(m_engine.run("乙").selection, ResultSet().set(20));
    EXPECT_EQ(m_engine.run("甲").selection, ResultSet().set(1));
}

// 切换脚本 ticks only rows whose name matches and unticks the rest; an unknown name leaves every row
// unticked.
TEST_F(ScriptLibraryTest, SwitchTicksOnlyTheNamedRows) {
    for (const char* name : {"甲", "乙", "丙"}) m_scripts.addRow(name);
    m_scripts.setTicks({true, false, true});
    putScript("切", "[]\r\n切换脚本(乙)");
    m_engine.run("切");
    EXPECT_EQ(m_scripts.ticks(), (std::vector<bool>{false, true, false}));
    putScript("切", "[]\r\n切换脚本(无此脚本)");
    m_engine.run("切");
    EXPECT_EQ(m_scripts.ticks(), (std::vector<bool>{false, false, false}));
}

// The new draw 9, 9, 2 sums to 20, inside 压大's 14 to 27, so that row scores one win in one round;
// the empty script has no prediction, so its row is neither scored nor filled.
TEST_F(ScriptLibraryTest, ScoringCountsOnlyRowsWithAPrediction) {
    putScript("大", "[]\r\n压大()");
    putScript("空", "[]");
    m_library.listScripts(true);
    m_library.refreshScriptPredictions();
    m_history.appendDraw("1003", "9", "9", "2", "20");
    m_library.scoreAndPredictScripts(true);
    const int big = m_scripts.findRow("大");
    const int empty = m_scripts.findRow("空");
    EXPECT_EQ(m_scripts.cellText(big, modecol::Wins), "1");
    EXPECT_EQ(m_scripts.cellText(big, modecol::Rounds), "1");
    EXPECT_EQ(m_scripts.cellText(empty, modecol::Rounds), "");
    EXPECT_EQ(m_scripts.cellText(empty, modecol::Prediction), "");
}

// Spaces, a single point, hyphens, underscores and parentheses are all allowed in names.
TEST(ScriptStoreNames, AcceptsOrdinaryNames) {
    for (const std::string name : {"甲", "my script", "v1.2", "a-b_c", "大小单双(1)"})
        EXPECT_FALSE(ScriptStore::nameProblem(name).has_value()) << name;
}

}  // namespace
}  // namespace brennix
