// The default settings shipped beside the program: copied into a program folder without
// config.ini, never over anything of that name, and holding what a new user needs.

#include "TestSupport.h"
#include "core/DefaultConfig.h"
#include "core/IniFile.h"
#include "core/Settings.h"
#include "core/Text.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace brennix {
namespace {

namespace fs = std::filesystem;
using test::readBytes;
using test::writeBytes;

// The file the build made from resources/config.default.ini.in, as the program ships it.
const fs::path kShipped = fs::path(BRENNIX_BIN_DIR) / "config.default.ini";

class DefaultSettings : public ::testing::Test {
  protected:
    void SetUp() override { writeBytes(m_template, "[setting]\r\nqz28=60\r\n"); }
    DefaultConfig install() { return installDefaultConfig(dir.path(), m_template); }
    fs::path config() const { return dir / "config.ini"; }

    test::TempDir dir;
    test::TempDir elsewhere;

  private:
    fs::path m_template = elsewhere / "config.default.ini";
};

TEST_F(DefaultSettings, AFolderWithoutConfigGetsTheDefaults) {
    EXPECT_EQ(install(), DefaultConfig::Installed);
    EXPECT_EQ(readBytes(config()), "[setting]\r\nqz28=60\r\n");
    EXPECT_EQ(install(), DefaultConfig::Present);
}

TEST_F(DefaultSettings, NothingOfTheNameConfigIniIsReplaced) {
    writeBytes(config(), "[setting]\r\nqz28=5\r\n");
    EXPECT_EQ(install(), DefaultConfig::Present);
    EXPECT_EQ(readBytes(config()), "[setting]\r\nqz28=5\r\n");

    fs::remove(config());
    fs::create_symlink(dir / "target.ini", config());  // dangling: never written through
    EXPECT_EQ(install(), DefaultConfig::Present);
    EXPECT_FALSE(fs::exists(dir / "target.ini"));

    fs::remove(config());
    fs::create_directories(config());
    EXPECT_EQ(install(), DefaultConfig::Present);
    EXPECT_TRUE(fs::is_directory(config()));
}

TEST_F(DefaultSettings, WithoutATemplateNothingIsWritten) {
    EXPECT_EQ(installDefaultConfig(dir.path(), elsewhere / "none.ini"), DefaultConfig::NoTemplate);
    EXPECT_FALSE(fs::exists(config()));
}

TEST_F(DefaultSettings, ATemplateInTheProgramFolderComesFirst) {
    writeBytes(dir / kDefaultConfigName, "[setting]\r\nqz28=30\r\n");
    EXPECT_EQ(defaultConfigFile(dir.path()), dir / kDefaultConfigName);
    EXPECT_EQ(installDefaultConfig(dir.path()), DefaultConfig::Installed);
    EXPECT_EQ(readBytes(config()), "[setting]\r\nqz28=30\r\n");
    EXPECT_EQ(defaultConfigFile(elsewhere.path()).filename(), kDefaultConfigName);
}

// What a new user needs: a test draw every minute, five pages of history, the stake kept
// after a loss, a bet moment, a stake, and one mode with its bet method ticked.
TEST(ShippedDefaults, HoldWhatANewUserNeeds) {
    const std::string bytes = readBytes(kShipped);
    ASSERT_FALSE(bytes.empty());
    EXPECT_NE(bytes.find("\r\n"), std::string::npos);
    EXPECT_EQ(gbkToUtf8(bytes).find("\xEF\xBF\xBD"), std::string::npos);  // valid GBK
    Settings settings;
    settings.load(IniFile::load(kShipped));
    EXPECT_EQ(settings.testSeconds, "60");
    EXPECT_EQ(settings.download, "5");
    EXPECT_EQ(settings.doubleAfterLoss, "1");
    EXPECT_EQ(settings.betMoment, "10-30");
    EXPECT_EQ(settings.stakeAmount(), "1000");
    EXPECT_EQ(settings.hot, "10");
    EXPECT_EQ(settings.lossPercentText(), "30%");
    ASSERT_EQ(settings.ticks[0].size(), 12u);
    EXPECT_TRUE(settings.ticks[0][11]);  // "系统算法大小"
    ASSERT_EQ(settings.ticks[3].size(), 8u);
    EXPECT_TRUE(settings.ticks[3][1]);  // "系统算法"
    const IniFile ini = IniFile::load(kShipped);
    for (const char* key : {"next1", "next2", "next3"}) EXPECT_EQ(ini.get("setting", key), "0");
    // Every key that "保存设置" writes is there.
    for (const char* key :
         {"download", "hot",  "all",  "pl",   "yxbdd", "yxbddn", "yxbsy", "yxbsyn",
          "yybh",     "tzsl", "tzbl", "shfb", "tzsj",  "gjy",    "plzq",  "bliu",
          "qz28",     "ss",   "lb1",  "lb2",  "lb3",   "lb4",    "lb5"})
        EXPECT_TRUE(ini.has("setting", key)) << key;
}

// The shipped settings name the build's own version (the project's version in CMake), so a
// fresh folder knows which release it holds; the updater's test shows what follows.
TEST(ShippedDefaults, CarryTheBuildsVersion) {
    EXPECT_EQ(IniFile::load(kShipped).get("setting", "version"), BRENNIX_VERSION);
    EXPECT_EQ(readBytes(kShipped).find("@PROJECT_VERSION@"), std::string::npos);
    test::TempDir fresh;
    ASSERT_EQ(installDefaultConfig(fresh.path(), kShipped), DefaultConfig::Installed);
    EXPECT_EQ(readIniValue(fresh / "config.ini", "setting", "version"), BRENNIX_VERSION);
}

}  // namespace
}  // namespace brennix
