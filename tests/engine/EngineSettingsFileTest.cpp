// The engine and its config.ini: the default settings at start-up, a config.ini that cannot
// be read, the keys read at the moment of use from a kept copy, the limits on seconds, and
// script names that may not be run.

#include "core/IniFile.h"
#include "core/Text.h"
#include "core/UpdateNote.h"
#include "engine/Engine.h"
#include "support/LogSearch.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace brennix {
namespace {

namespace fs = std::filesystem;
using test::logHas;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

// startUp copies config.default.ini byte for byte into a folder with no config.ini, and
// loadSettings then maps qz28 to testSeconds and shfb to doubleAfterLoss.
TEST(EngineSettingsFile, StartUpGivesAFreshFolderTheDefaults) {
    TempDir folder;
    writeBytes(folder.path() / "config.default.ini", "[setting]\r\nqz28=60\r\nshfb=1\r\n");
    Engine engine(folder.path());
    engine.startUp();
    engine.loadSettings();
    EXPECT_EQ(engine.settings().testSeconds, "60");
    EXPECT_EQ(engine.settings().doubleAfterLoss, "1");
    EXPECT_EQ(readBytes(folder.path() / "config.ini"), "[setting]\r\nqz28=60\r\nshfb=1\r\n");

    // The user's own file stays as it is at the next start.
    writeBytes(folder.path() / "config.ini", "[setting]\r\nqz28=9\r\n");
    // A second Engine on the same folder shows that startUp leaves an existing config.ini alone,
    // even one that lacks the default's shfb key.
    Engine again(folder.path());
    again.startUp();
    again.loadSettings();
    EXPECT_EQ(again.settings().testSeconds, "9");
    EXPECT_EQ(readBytes(folder.path() / "config.ini"), "[setting]\r\nqz28=9\r\n");
}

TEST(EngineSettingsFile, AFolderNamedConfigIniLeavesTheDefaultsAndSaysSo) {
    TempDir folder;
    // A directory at the config.ini path makes the read fail: settingsProblem reports
    // FileProblem::Folder, two log lines explain it, and every setting stays an empty string
    // instead of a default value.
    fs::create_directories(folder.path() / "config.ini");
    Engine engine(folder.path());
    engine.startUp();
    engine.loadSettings();
    EXPECT_EQ(engine.settingsProblem(), FileProblem::Folder);
    EXPECT_EQ(engine.settings().testSeconds, "");
    EXPECT_EQ(engine.readSettingNow("qz28"), "");
    EXPECT_TRUE(logHas(engine.log(), "无法读取设置文件"));
    EXPECT_TRUE(logHas(engine.log(), "这是一个文件夹"));
    // The test game still plays on its empty settings.
    engine.setGameId("qz28");
    engine.loginTestGame();
    engine.roundCycle().countdownTick();
    EXPECT_TRUE(fs::is_directory(folder.path() / "config.ini"));
}

// readSettingNow answers from a kept copy of config.ini; this test shows that a change of file
// size makes it reread the file, while an unchanged size and modification time do not.
TEST(EngineSettingsFile, KeysReadAtUseComeFromAKeptCopyUntilTheFileChanges) {
    TempDir folder;
    const fs::path config = folder.path() / "config.ini";
    writeBytes(config, "[setting]\r\nhot=10\r\n");
    Engine engine(folder.path());
    EXPECT_EQ(engine.readSettingNow("hot"), "10");

    // The same size and modification time, written in place: the kept copy still answers.
    struct stat before {};
    ASSERT_EQ(::stat(config.c_str(), &before), 0);
    // The 17 bytes overwrite "hot=10" with "hot=77" and keep the trailing "\r\n", so the file
    // stays at 19 bytes.
    std::fstream(config, std::ios::in | std::ios::out | std::ios::binary)
        .write("[setting]\r\nhot=77", 17);
    // Putting back the access and modification times from the earlier stat hides the in-place
    // write from a size-and-time check. The flags are 0, so symlinks are followed.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, config.c_str(), times, 0), 0);
    EXPECT_EQ(engine.readSettingNow("hot"), "10");

    // A change of size is read.
    writeBytes(config, "[setting]\r\nhot=123\r\n");
    // "hot=123" adds one byte and makes the file 21 bytes, so the kept copy is dropped and the new
    // value is read.
    EXPECT_EQ(engine.readSettingNow("hot"), "123");
}

// While setSettingsHeld(true) is in force, even a change of size is ignored. After release, the
// next read sees the file as written.
TEST(EngineSettingsFile, HeldSettingsKeepTheirCopyUntilReleased) {
    TempDir folder;
    const fs::path config = folder.path() / "config.ini";
    writeBytes(config, "[setting]\r\nhot=10\r\n");
    Engine engine(folder.path());
    EXPECT_EQ(engine.readSettingNow("hot"), "10");
    engine.setSettingsHeld(true);
    writeBytes(config, "[setting]\r\nhot=123\r\n");
    EXPECT_EQ(engine.readSettingNow("hot"), "10");
    engine.setSettingsHeld(false);
    EXPECT_EQ(engine.readSettingNow("hot"), "123");
}

// overrideSetting changes what readSettingNow returns at the next read, even while the settings
// are held. An overridden qz28 of 999999 is clamped to 86400, as a value from the file is.
TEST(EngineSettingsFile, AnOverrideOrASavedSettingCountsAtTheNextRead) {
    TempDir folder;
    writeBytes(folder.path() / "config.ini", "[setting]\r\nhot=10\r\nqz28=30\r\n");
    Engine engine(folder.path());
    engine.loadSettings();
    engine.setSettingsHeld(true);  // as a replay reads them
    EXPECT_EQ(engine.readSettingNow("hot"), "10");
    EXPECT_EQ(engine.readSettingNow("qz28"), "30");
    engine.overrideSetting("hot", "7");
    EXPECT_EQ(engine.readSettingNow("hot"), "7");
    engine.overrideSetting("qz28", "999999");
    EXPECT_EQ(engine.readSettingNow("qz28"), "86400");  // in range, as the file's own

    // saveSettings updates the held copy too, so a setting saved while held is returned at the
    // next read: the value goes from 30 to 45.
    Engine saving(folder.path());
    saving.loadSettings();
    saving.setSettingsHeld(true);
    EXPECT_EQ(saving.readSettingNow("qz28"), "30");
    saving.settings().testSeconds = "45";
    saving.saveSettings();
    EXPECT_EQ(saving.readSettingNow("qz28"), "45");
}

// A qz28 of 10^14 is clamped to 86400 both in settings() and in readSettingNow.
TEST(EngineSettingsFile, TheTestCountdownRunsDownFromAtMostADay) {
    TempDir folder;
    writeBytes(folder.path() / "config.ini", "[setting]\r\nqz28=100000000000000\r\ndownload=1\r\n");
    Engine engine(folder.path());
    engine.loadSettings();
    EXPECT_EQ(engine.settings().testSeconds, "86400");
    EXPECT_EQ(engine.readSettingNow("qz28"), "86400");
    engine.setGameId("qz28");
    engine.loginTestGame();
    engine.roundCycle().countdownTick();  // the countdown starts at 0: a draw, then a day
    // The first tick from a countdown of 0 brings a draw and restarts the countdown at the clamped
    // 86400. The second tick counts it down by one.
    EXPECT_EQ(engine.roundParameters().value(param::Countdown), "86400");
    engine.roundCycle().countdownTick();
    EXPECT_EQ(engine.roundParameters().value(param::Countdown), "86399");
}

// saveSettings clamps the in-memory testSeconds and the file's qz28 to 86400. In the tzsj range
// "1-99999999" only the upper bound is clamped, which gives "1-86400".
TEST(EngineSettingsFile, SavingKeepsSecondsInRangeToo) {
    TempDir folder;
    Engine engine(folder.path());
    engine.settings().testSeconds = "99999999999999";  // as typed into the box
    engine.settings().betMoment = "1-99999999";
    engine.saveSettings();
    EXPECT_EQ(engine.settings().testSeconds, "86400");
    EXPECT_EQ(IniFile::load(folder.path() / "config.ini").get("setting", "qz28"), "86400");
    EXPECT_EQ(IniFile::load(folder.path() / "config.ini").get("setting", "tzsj"), "1-86400");
}

// Names that hold \x01 or DEL (\x7F) are left out of the advanced-check table, while the plain "a"
// is kept.
TEST(EngineSettingsFile, ScriptNamesWithControlCharactersAreNeverRun) {
    TempDir folder;
    writeBytes(folder.path() / "Script" / "a.ini", utf8ToGbk("[]\r\n压大()"));
    writeBytes(folder.path() / "config.ini",
               utf8ToGbk(std::string("[对号配置]\r\nh1=a\x01\r\nh2=a\r\nh3=a\x7F\r\n")));
    Engine engine(folder.path());
    engine.loadSettings();
    EXPECT_EQ(engine.advancedCheck().cellText(1, advcol::Script), "");
    EXPECT_EQ(engine.advancedCheck().cellText(2, advcol::Script), "a");
    EXPECT_EQ(engine.advancedCheck().cellText(3, advcol::Script), "");
    // A NUL would cut the name short at "a" and run that file.
    EXPECT_FALSE(engine.scriptEngine().run(std::string("a\0b", 3)).selection.any());
    EXPECT_TRUE(engine.scriptEngine().run("a").selection.any());
    // assignAdvancedScript refuses a name with an embedded NUL: the cell stays empty and no h4 key
    // is written to config.ini.
    engine.assignAdvancedScript(4, std::string("a\0b", 3));
    EXPECT_EQ(engine.advancedCheck().cellText(4, advcol::Script), "");
    EXPECT_FALSE(IniFile::load(folder.path() / "config.ini").has("对号配置", "h4"));
}

// leaveUpdateNote stores a note for showUpdateNote, which logs it once and removes it, so a second
// call adds nothing. A failed update logs in red and a successful one in blue.
TEST(EngineSettingsFile, TheUpdatersOutcomeIsLoggedOnce) {
    TempDir folder;
    const auto shown = [&](const UpdateNote& note) {
        EXPECT_TRUE(leaveUpdateNote(folder.path(), note));
        Engine engine(folder.path());
        engine.showUpdateNote();
        engine.showUpdateNote();  // read and removed the first time
        EXPECT_EQ(engine.log().lines().size(), 1u);
        return engine.log().lines().empty() ? LogLine{} : engine.log().lines()[0];
    };
    const LogLine incomplete = shown({false, "更新未完成: 文件[sever.ini]签名无效"});
    EXPECT_EQ(incomplete.text, "更新未完成: 文件[sever.ini]签名无效");
    EXPECT_EQ(incomplete.colour, colour::kRed);
    const LogLine updated = shown({true, "已更新到 1.3"});
    EXPECT_EQ(updated.text, "已更新到 1.3");
    EXPECT_EQ(updated.colour, colour::kBlue);
}

}  // namespace
}  // namespace brennix
