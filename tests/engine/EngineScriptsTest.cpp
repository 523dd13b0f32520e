// The engine's script wiring: the script table filled at start, ticks and advanced-check
// names from config.ini, scoring over a history load and on a live draw.

#include "core/IniFile.h"
#include "core/Text.h"
#include "engine/Engine.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace brennix {
namespace {

using test::TempDir;
using test::writeBytes;

TEST(EngineScripts, LoadLiveDrawAndAssignment) {
    TempDir folder;
    const auto script = [&](const char* name, const char* text) {
        writeBytes(folder.path() / "Script" / pathFromUtf8(std::string(name) + ".ini"),
                   utf8ToGbk(text));
    };
    script("大", "[]\r\n压大()");
    script("小", "[]\r\n压小()");
    writeBytes(folder.path() / "config.ini",
               utf8ToGbk("[setting]\r\nlb3=1,0,\r\n[对号配置]\r\nh20=大\r\nh22=小\r\n"));

    Engine engine(folder.path());
    engine.loadSettings();
    const ModeTable& scripts = engine.scriptTable();
    ASSERT_EQ(scripts.names(), (std::vector<std::string>{"大", "小"}));
    EXPECT_TRUE(scripts.ticked(0));
    EXPECT_FALSE(scripts.ticked(1));
    EXPECT_EQ(engine.scriptLibrary().names(), scripts.names());

    engine.history().loadHistory("1|992|20/2|993|21/3|994|22/");
    // Predicted from the first loaded draw on, scored on the two that followed.
    EXPECT_EQ(scripts.cellText(0, modecol::Rounds), "2");
    EXPECT_EQ(scripts.cellText(0, modecol::Wins), "2");
    EXPECT_EQ(scripts.cellText(1, modecol::LossStreak), "2");
    AdvancedCheck& check = engine.advancedCheck();
    EXPECT_EQ(check.cellText(20, advcol::Script), "大");
    EXPECT_EQ(check.numbers(22), ",0,1,2,3,4,5,6,7,8,9,10,11,12,13,");
    EXPECT_EQ(check.cellText(22, advcol::Rounds), "");  // nothing is scored by the load

    check.setTicked(22, true);
    engine.history().appendDraw("4", "1", "2", "3", "6");  // previous 22, newest 6
    EXPECT_EQ(check.cellText(22, advcol::Wins), "1");
    EXPECT_EQ(scripts.cellText(0, modecol::Rounds), "3");
    EXPECT_EQ(scripts.cellText(0, modecol::Wins), "2");
    EXPECT_EQ(scripts.cellText(1, modecol::Wins), "1");

    engine.assignAdvancedScript(5, "小");
    EXPECT_EQ(check.scriptName(5), "小");
    EXPECT_EQ(readIniValue(engine.configPath(), kAdvancedSection, "h5"), "小");
}

}  // namespace
}  // namespace brennix
