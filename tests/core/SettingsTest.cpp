/*
 * Tests Settings against config.ini files whose text is turned into GBK by the system's iconv, so
 * loading is checked against another tool. They cover how each key of [setting] and [对号配置] maps to
 * a field, and how the three stake boxes (tzsl, tzbl and bliu) leave only one value set. They also
 * cover reading of the loss percentage and the tick lists, saving that rewrites only the control
 * keys, and Engine's save that logs and rereads keys from disk.
 */
#include "TestSupport.h"
#include "engine/Engine.h"
#include "core/IniFile.h"
#include "core/Settings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brennix {
namespace {

using test::gbkByIconv;
using test::readBytes;
using test::writeBytes;

// Each test gets its own temporary folder. loadFrom writes the UTF-8 text there as GBK and loads a
// fresh Settings from it.
class SettingsFile : public ::testing::Test {
  protected:
    std::filesystem::path config() const { return dir / "config.ini"; }
    Settings loadFrom(const std::string& utf8Text) {
        writeBytes(config(), gbkByIconv(utf8Text));
        Settings settings;
        settings.load(IniFile::load(config()));
        return settings;
    }
    test::TempDir dir;
};

// Switch keys (pl, yxbdd, yxbsy, yybh, zmtz) become bools. Text keys are kept as written. Each lbN
// list fills ticks[N-1], and each hN in [对号配置] fills advancedScripts[N]; an hN that is absent
// gives an empty script.
TEST_F(SettingsFile, LoadsEveryKeyOfSectionSetting) {
    const Settings s = loadFrom(
        "[setting]\r\ndownload=3\r\nhot=10\r\nall=0\r\npl=1\r\nyxbdd=1\r\nyxbddn=900000\r\n"
        "yxbsy=2\r\nyxbsyn=1000\r\nyybh=0\r\nqz28=60\r\ntzsl=5000\r\nshfb=2\r\ntzsj=30-40\r\n"
        "gjy=8\r\nplzq=15\r\nss=30\r\nlb1=1,0,1,\r\nzmtz=0\r\n"
        "[对号配置]\r\nh0=大小脚本\r\nh27=单双\r\n");
    EXPECT_EQ(s.download, "3");
    EXPECT_EQ(s.hot, "10");
    EXPECT_EQ(s.allInLimit, "0");
    EXPECT_TRUE(s.oddsAnalysis);
    EXPECT_FALSE(s.notifications);
    EXPECT_TRUE(s.stopAbove);
    EXPECT_EQ(s.stopAboveAmount, "900000");
    EXPECT_FALSE(s.stopBelow);  // only "1" turns a switch on
    EXPECT_EQ(s.stopBelowAmount, "1000");
    EXPECT_FALSE(s.voice);
    EXPECT_EQ(s.testSeconds, "60");
    EXPECT_EQ(s.stakeAmount(), "5000");
    EXPECT_EQ(s.doubleAfterLoss, "2");
    EXPECT_EQ(s.betMoment, "30-40");
    EXPECT_EQ(s.raiseCap, "8");
    EXPECT_EQ(s.oddsPeriod, "15");
    EXPECT_EQ(s.lossPercentText(), "30%");
    EXPECT_EQ(s.ticks[0], (std::vector<bool>{true, false, true}));
    EXPECT_EQ(s.advancedScripts[0], "大小脚本");
    EXPECT_EQ(s.advancedScripts[27], "单双");
    EXPECT_EQ(s.advancedScripts[1], "");
}

// At most one of amount, ratio and reserve holds a value. The last non-empty one read wins, and an
// empty key clears nothing. The order of reading is tzsl, tzbl, bliu whatever the file's order, so
// bliu wins in the fifth case even though tzbl comes later in the file.
TEST_F(SettingsFile, LastNonEmptyStakeBoxWins) {
    struct Case {
        const char* keys;
        const char* amount;
        const char* ratio;
        const char* reserve;
    };
    const Case cases[] = {
        {"tzsl=100\r\ntzbl=10-20\r\n", "", "10-20", ""},
        {"tzsl=100\r\nbliu=500\r\n", "", "", "500"},
        {"tzsl=100\r\ntzbl=10-20\r\nbliu=500\r\n", "", "", "500"},
        {"tzsl=100\r\ntzbl=\r\nbliu=\r\n", "100", "", ""},
        {"bliu=500\r\ntzbl=10-20\r\n", "", "", "500"},  // load order, not file order
        {"tzbl=5-8\r\n", "", "5-8", ""},
    };
    for (const auto& c : cases) {
        const Settings s = loadFrom(std::string("[setting]\r\n") + c.keys);
        EXPECT_EQ(s.stakeAmount(), c.amount) << c.keys;
        EXPECT_EQ(s.stakeRatio(), c.ratio) << c.keys;
        EXPECT_EQ(s.reserve(), c.reserve) << c.keys;
    }
}

// The setters follow the same rule: a non-empty value clears the other two boxes, and an empty one
// leaves them as they are.
TEST_F(SettingsFile, StakeBoxesClearEachOtherOnScreenToo) {
    Settings s;
    s.setStakeAmount("100");
    s.setReserve("");  // an empty text clears nothing
    EXPECT_EQ(s.stakeAmount(), "100");
    s.setStakeRatio("10-20");
    EXPECT_EQ(s.stakeAmount(), "");
    EXPECT_EQ(s.stakeRatio(), "10-20");
}

// Whole percentages from 1 to 100 select an entry; 0, 101, non-numbers and empty text select none.
// "30%" selects 30 because only its leading number is read.
TEST_F(SettingsFile, LossPercentSelectsAnEntryOrNone) {
    const struct {
        const char* value;
        const char* text;
    } cases[] = {{"30", "30%"}, {"1", "1%"}, {"100", "100%"}, {"0", ""},
                 {"101", ""},   {"abc", ""}, {"", ""},        {"30%", "30%"}};
    for (const auto& c : cases)
        EXPECT_EQ(loadFrom(std::string("[setting]\r\nss=") + c.value + "\r\n").lossPercentText(),
                  c.text)
            << c.value;
}

// formatTicks writes each mark as 1 or 0 followed by a comma, and parseTicks reverses it. An empty
// item reads as unticked, and a missing final comma is accepted.
TEST_F(SettingsFile, TickMarksOfTheFiveLists) {
    const Settings s = loadFrom("[setting]\r\nlb4=1,0,0,0,0,0,0,0,\r\nlb5=0,1\r\n");
    EXPECT_EQ(s.ticks[3],
              (std::vector<bool>{true, false, false, false, false, false, false, false}));
    EXPECT_EQ(s.ticks[4], (std::vector<bool>{false, true}));
    EXPECT_TRUE(s.ticks[0].empty());
    EXPECT_EQ(formatTicks({true, false, true}), "1,0,1,");
    EXPECT_EQ(parseTicks(formatTicks({false, true, true})), (std::vector<bool>{false, true, true}));
    // Item i sets row i, so an empty item keeps its place.
    EXPECT_EQ(parseTicks("1,,1,"), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(parseTicks("1,0"), (std::vector<bool>{true, false}));
    EXPECT_TRUE(parseTicks("").empty());
}

// With no file at all, every field is empty or off except notifications. The first save writes
// every key of [setting] in a fixed order with CRLF line ends, writing switches as 0 or 1.
TEST_F(SettingsFile, FreshInstallationStartsEmptyAndFirstSaveWritesEveryKey) {
    Settings s;
    s.load(IniFile::load(config()));
    EXPECT_EQ(s.hot, "");
    EXPECT_FALSE(s.oddsAnalysis);
    EXPECT_TRUE(s.notifications);  // desktop notifications are on until switched off
    EXPECT_EQ(s.lossPercentText(), "");
    for (const auto& list : s.ticks) EXPECT_TRUE(list.empty());

    IniFile ini = IniFile::load(config());
    s.save(ini);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readBytes(config()),
              "[setting]\r\ndownload=\r\nhot=\r\nall=\r\npl=0\r\nyxbdd=0\r\nyxbddn=\r\nyxbsy=0\r\n"
              "yxbsyn=\r\nyybh=0\r\ntzsl=\r\ntzbl=\r\nshfb=\r\ntzsj=\r\ngjy=\r\nplzq=\r\nbliu=\r\n"
              "qz28=\r\nss=\r\nlb1=\r\nlb2=\r\nlb3=\r\nlb4=\r\nlb5=\r\nzmtz=1\r\n");
}

// Saving rewrites the control keys from the fields. Comments, unknown keys of [setting] and other
// sections keep their bytes, which are compared in GBK.
TEST_F(SettingsFile, SaveWritesTheControlsAndLeavesOtherKeysAlone) {
    Settings s = loadFrom(
        "; 我的设置\r\n[setting]\r\nnext1=0\r\nversion=3.2\r\nlys3=1,2\r\nss=30\r\ntzbl=10-20\r\n"
        "[对号配置]\r\nh5=脚本五\r\n[其它]\r\nkey=值\r\n");
    s.hot = "8";
    s.voice = true;
    s.ticks[3] = {true, false};
    IniFile ini = IniFile::load(config());
    s.save(ini);
    ASSERT_TRUE(ini.save());
    const IniFile saved = IniFile::load(config());
    EXPECT_EQ(saved.get("setting", "ss"), "30");
    EXPECT_EQ(saved.get("setting", "tzbl"), "10-20");
    EXPECT_EQ(saved.get("setting", "hot"), "8");
    EXPECT_EQ(saved.get("setting", "yybh"), "1");
    EXPECT_EQ(saved.get("setting", "lb4"), "1,0,");
    const std::string bytes = readBytes(config());
    for (const char* kept : {"; 我的设置\r\n", "next1=0\r\n", "version=3.2\r\n", "lys3=1,2\r\n",
                             "[对号配置]\r\nh5=脚本五\r\n[其它]\r\nkey=值\r\n"})
        EXPECT_NE(bytes.find(gbkByIconv(kept)), std::string::npos) << kept;
}

// readSettingNow reads the file on disk rather than the fields in memory, so an unsaved change is
// not seen until saveSettings runs. The save is logged as "保存配置" with colour 255.
TEST_F(SettingsFile, EngineSavesLogsAndReadsKeysAtTheMomentOfUse) {
    Engine engine(dir.path());
    engine.log().setClock([] { return std::string("08:00:00"); });
    engine.loadSettings();
    engine.settings().hot = "3";
    EXPECT_EQ(engine.readSettingNow("hot"), "");  // not saved yet
    engine.saveSettings();
    EXPECT_EQ(engine.readSettingNow("hot"), "3");
    ASSERT_FALSE(engine.log().lines().empty());
    EXPECT_EQ(engine.log().lines().back().text, "保存配置");
    EXPECT_EQ(engine.log().lines().back().colour, 255);
}

// The folder does not exist, so the save cannot write; it is still logged, and no folder is
// created.
TEST_F(SettingsFile, FailedSaveIsLoggedAnyway) {
    Engine engine(dir.path() / "missing-folder");
    engine.saveSettings();
    EXPECT_EQ(engine.log().lines().back().text, "保存配置");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing-folder"));
}

}  // namespace
}  // namespace brennix
