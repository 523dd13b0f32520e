/*
 * Checks that search settings saved to an INI file land under their config keys and load back
 * unchanged. It also checks that each malformed or absent key falls back to its default. writeGbk
 * puts raw GBK text at path before loadSearchSettings reads it.
 */
#include "analysis/SearchCategory.h"
#include "analysis/SearchSettings.h"
#include "core/IniFile.h"
#include "core/Text.h"
#include "support/TempDir.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace brennix::analysis {
namespace {

class SearchSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { path = dir / "set.ini"; }
    void writeGbk(const std::string& utf8) {
        // Converts to GBK and writes in binary mode, so the bytes and the \r\n line ends reach the
        // file as given.
        std::ofstream(path, std::ios::binary) << utf8ToGbk(utf8);
    }

    test::TempDir temp;
    const std::filesystem::path& dir = temp.path();
    std::filesystem::path path;
};

TEST_F(SearchSettingsTest, SavedSettingsReadBackAndUseTheDocumentedKeys) {
    SearchSettings settings;
    settings.largestOffset = "40";
    settings.scoredRows = "300";
    settings.category = Remainder4;
    settings.conditions[CurrentWins] = {true, Greater, "5"};
    settings.conditions[LongestWins] = {false, Equal, "7"};
    ASSERT_TRUE(saveSearchSettings(path, settings));

    const IniFile ini = IniFile::load(path);
    EXPECT_EQ(ini.get("config", "搜索期数"), "40");
    EXPECT_EQ(ini.get("config", "搜索类别"), "4");
    // Conditions are stored as checked,comparison,value: {true, Greater, "5"} becomes "1,0,5", so
    // Greater is written as 0 and, two lines down, Equal as 2.
    EXPECT_EQ(ini.get("config", "当前连胜"), "1,0,5");
    // A condition never set is written with its defaults: unchecked, Greater, no value.
    EXPECT_EQ(ini.get("config", "当前连败"), "0,0,");
    EXPECT_EQ(ini.get("config", "最大连胜"), "0,2,7");

    const SearchSettings loaded = loadSearchSettings(path);
    EXPECT_EQ(loaded.largestOffset, "40");
    EXPECT_EQ(loaded.scoredRows, "300");
    EXPECT_EQ(loaded.category, Remainder4);
    EXPECT_TRUE(loaded.conditions[CurrentWins].checked);
    EXPECT_EQ(loaded.conditions[CurrentWins].value, "5");
    EXPECT_FALSE(loaded.conditions[LongestWins].checked);
    EXPECT_EQ(loaded.conditions[LongestWins].comparison, Equal);
}

TEST_F(SearchSettingsTest, MalformedKeysLeaveTheirDefaults) {
    writeGbk(
        "[config]\r\n搜索期数=abc\r\n搜索类别=9\r\n当前连胜=1,7,5\r\n当前连败=2,0,1\r\n"
        "最大连败=1\r\n最大连胜=1,1,3\r\n");
    // Category 9, comparison 7, checked flag 2 and the one-field 最大连败 each reset only their own
    // key. 最大连胜=1,1,3 is well formed and reads as checked with comparison 1, which is Less.
    const SearchSettings loaded = loadSearchSettings(path);
    EXPECT_EQ(loaded.largestOffset, "abc");  // kept as typed; it reads as 0 when searching
    EXPECT_EQ(requestOf(loaded).largestOffset, 0);
    EXPECT_EQ(loaded.category, BigSmall);
    for (int s : {CurrentWins, CurrentLosses, LongestLosses}) {
        EXPECT_FALSE(loaded.conditions[s].checked) << s;
        EXPECT_EQ(loaded.conditions[s].comparison, Greater) << s;
        EXPECT_EQ(loaded.conditions[s].value, "") << s;
    }
    EXPECT_TRUE(loaded.conditions[LongestWins].checked);
    EXPECT_EQ(loaded.conditions[LongestWins].comparison, Less);

    const SearchSettings missing = loadSearchSettings(dir / "none.ini");
    EXPECT_EQ(missing.scoredRows, "");
    EXPECT_EQ(missing.category, BigSmall);
}

}  // namespace
}  // namespace brennix::analysis
