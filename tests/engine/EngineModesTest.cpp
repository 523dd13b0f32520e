/*
 * Tests the engine's mode tables through its draw history: loading a history scores them, and each
 * appended live draw rescores them, writes log lines and rewrites miss records. Every engine is
 * built on a per-test folder with seed 5 and an empty clock, so predictions and log texts repeat.
 * Settings are written to the folder before start(); the tests then show which keys are read again
 * at each computation, how overrides beat the file, and how ticks go back and forth between the
 * tables and the settings.
 */
#include "core/FileIo.h"
#include "core/IniFile.h"
#include "engine/Engine.h"
#include "modes/RemovalModes.h"
#include "modes/SystemModes.h"
#include "support/Histories.h"
#include "support/ProgramFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace brennix {
namespace {

using test::digitsOf;
using test::Draw;
using test::sumsNewestFirst;

// An engine on a fresh program folder with a "temp" folder and the given config.ini text.
class EngineModesTest : public ::testing::Test {
  protected:
    // The folder is named after the test and removed first, so neither reruns nor other tests see
    // leftover files.
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              ("brennix-engine-modes-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "temp");
    }
    Engine& start() {
        engine = std::make_unique<Engine>(dir);
        engine->random().setFixedSeed(5);
        engine->log().setClock([] { return ""; });
        return *engine;
    }
    // Collects the texts of log lines whose colour is 16711824; the chance test reads the report
    // from these.
    std::vector<std::string> violetLines() const {
        std::vector<std::string> texts;
        for (const auto& line : engine->log().lines())
            if (line.colour == 16711824) texts.push_back(line.text);
        return texts;
    }
    std::filesystem::path dir;
    std::unique_ptr<Engine> engine;
};

// With one draw loaded both tables have predictions but no counted round; the first appended draw
// scores one round.
TEST_F(EngineModesTest, LoadScoresSystemModesFromTheSecondDrawAndRemovalModesAfterTheirGate) {
    Engine& e = start();
    test::loadNewestFirst(e.history(), {digitsOf("372")});
    EXPECT_EQ(e.systemModes().cellText(0, modecol::Prediction),
              ",1,2,3,4,6,7,8,9,10,11,13,14,15,16,17,18,20,22,24,");
    EXPECT_EQ(e.systemModes().cellText(0, modecol::Rounds), "");
    EXPECT_EQ(e.removalModes().cellText(0, modecol::Rounds), "");
    EXPECT_FALSE(e.removalModes().row(remrow::ColdNumber).prediction.empty());
    EXPECT_FALSE(e.systemModes().row(sysrow::WarGod).prediction.empty());

    // Sum 6 is in the row-0 list above, so this first scored round counts as a win.
    e.history().appendDraw("100001", "1", "2", "3", "6");
    EXPECT_EQ(e.systemModes().cellText(0, modecol::Rounds), "1");
    EXPECT_EQ(e.systemModes().cellText(0, modecol::Wins), "1") << "6 is predicted after 372";
    EXPECT_EQ(e.systemModes().cellText(sysrow::Banker, modecol::Rounds), "")
        << "胆码推测 has no prediction yet";
    // Every removal row counts this round.
    for (int row = 0; row < e.removalModes().rowCount(); ++row)
        EXPECT_EQ(e.removalModes().row(row).rounds.value(), 1) << "no removal row is skipped";
}

TEST_F(EngineModesTest, ChanceReportAfterLiveDrawsOnly) {
    Engine& e = start();
    test::loadNewestFirst(e.history(), sumsNewestFirst({25, 26, 24, 27, 23}));
    EXPECT_TRUE(violetLines().empty()) << "the history download writes no chance lines";
    // Only this appended live draw produces chance lines, after its own draw line.
    e.history().appendDraw("100005", "9", "9", "8", "26");
    const auto lines = violetLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "去0-3.24-27号码机会"), lines.end());
    // The draw's own line comes first, then the chance lines.
    EXPECT_EQ(e.log().lines().front().text, "100005已开奖 开奖号码为 26");
}

// A leftover "标准算法" is deleted at start while other files in temp are kept; after the load it is
// written again, and shutDown removes it.
TEST_F(EngineModesTest, MissRecordsAreWrittenAfterTheLoadAndDeletedAtStartAndShutdown) {
    std::ofstream(dir / "temp" / "标准算法") << "999,";
    std::ofstream(dir / "temp" / "other.txt") << "kept";
    Engine& e = start();
    EXPECT_FALSE(std::filesystem::exists(dir / "temp" / "标准算法"));
    std::vector<Draw> draws;
    // Sums follow (i*7)%28, so the newest draw has sum 0.
    for (int i = 0; i < 40; ++i) draws.push_back(test::drawOf((i * 7) % 28));
    test::loadNewestFirst(e.history(), draws);
    const std::string record = e.missRecords().contents("标准算法");
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(readFileBytes(dir / "temp" / "标准算法").value_or(""), record);
    EXPECT_GT(e.systemModes().row(0).lossStreak.value(), 0)
        << "the newest draw (sum 0) is outside 1 .. 26";
    // The last 7 characters are compared: the newest issue text and its comma.
    EXPECT_EQ(record.substr(record.size() - 7), e.history().issueText(0) + ",");
    e.shutDown();
    EXPECT_FALSE(std::filesystem::exists(dir / "temp" / "标准算法"));
    EXPECT_TRUE(std::filesystem::exists(dir / "temp" / "other.txt"));
}

// Without a temp folder no record file is written and none is created, yet concurrentMisses still
// reports from memory: all 30 sums are 0, so the win rate is 0%.
TEST_F(EngineModesTest, WithoutTempFolderTheReportsStillSeeTheMisses) {
    std::filesystem::remove_all(dir / "temp");
    Engine& e = start();
    std::vector<Draw> draws(30, test::drawOf(0));  // 0 is never in "标准算法"
    test::loadNewestFirst(e.history(), draws);
    e.systemModes().setTicked(0, true);
    concurrentMisses(e.systemModes(), nullptr, e.history(), e.log());
    EXPECT_EQ(e.log().lines().back().text, "共计算3期,胜率为0%");
    EXPECT_FALSE(std::filesystem::exists(dir / "temp"));
}

// The Cold3 prediction is empty after the load; writeColdDepth rewrites config.ini between draws,
// and each following draw uses the new value without a reload.
TEST_F(EngineModesTest, ColdRemainderKeysAreReadAtEachComputation) {
    test::writeSettings(dir, {{"hot", "0"}});
    Engine& e = start();
    test::loadNewestFirst(e.history(), sumsNewestFirst({6, 9, 4, 12, 7}));
    EXPECT_EQ(e.removalModes().cellText(remrow::Cold3, modecol::Prediction), "");
    ASSERT_TRUE(writeColdDepth(e.configPath(), 3, 3));
    e.history().appendDraw("100005", "0", "0", "5", "5");  // remainders 2, 0, 0, 1
    EXPECT_EQ(e.removalModes().cellText(remrow::Cold3, modecol::Prediction),
              test::listOf(test::classOf(1, 3)));
    ASSERT_TRUE(writeColdDepth(e.configPath(), 3, 1));
    e.history().appendDraw("100006", "0", "0", "9", "9");
    EXPECT_EQ(e.removalModes().cellText(remrow::Cold3, modecol::Prediction),
              test::listOf(test::classOf(0, 3)));
}

// The override set before the load wins over the file's lys3=0.
TEST_F(EngineModesTest, OverriddenKeysStandInForTheFile) {
    test::writeSettings(dir, {{"lys3", "0"}});
    Engine& e = start();
    e.overrideSetting("lys3", "2");
    test::loadNewestFirst(e.history(), sumsNewestFirst({6, 9, 4, 12, 7, 5}));
    EXPECT_EQ(e.removalModes().cellText(remrow::Cold3, modecol::Prediction),
              test::listOf(test::classOf(1, 3)));
}

// With settings held, the file's lys3=3 applies, yet an override still takes effect at the next
// draw.
TEST_F(EngineModesTest, AnOverrideDuringPlayCountsAtTheNextDraw) {
    test::writeSettings(dir, {{"hot", "0"}, {"lys3", "3"}});
    Engine& e = start();
    e.setSettingsHeld(true);  // as a replay reads them
    test::loadNewestFirst(e.history(), sumsNewestFirst({6, 9, 4, 12, 7}));
    e.history().appendDraw("100005", "0", "0", "5", "5");
    EXPECT_EQ(e.removalModes().cellText(remrow::Cold3, modecol::Prediction),
              test::listOf(test::classOf(1, 3)));
    e.overrideSetting("lys3", "1");
    e.history().appendDraw("100006", "0", "0", "9", "9");
    EXPECT_EQ(e.removalModes().cellText(remrow::Cold3, modecol::Prediction),
              test::listOf(test::classOf(0, 3)));
}

// lb1 holds the system ticks and lb2 the removal ticks; after selectAll the save writes 21 "1,"
// entries to lb2, and lb1 keeps its first ticks.
TEST_F(EngineModesTest, TicksComeFromAndGoToTheSettings) {
    test::writeSettings(dir, {{"lb1", "1,0,1,"}, {"lb2", "0,1,"}});
    Engine& e = start();
    e.loadSettings();
    EXPECT_TRUE(e.systemModes().ticked(0));
    EXPECT_FALSE(e.systemModes().ticked(1));
    EXPECT_TRUE(e.systemModes().ticked(2));
    EXPECT_TRUE(e.removalModes().ticked(1));
    e.removalModes().selectAll();
    e.saveSettings();
    std::string all;
    for (int i = 0; i < 21; ++i) all += "1,";
    EXPECT_EQ(readIniValue(e.configPath(), "setting", "lb2"), all);
    EXPECT_EQ(readIniValue(e.configPath(), "setting", "lb1").substr(0, 6), "1,0,1,");
}

}  // namespace
}  // namespace brennix
