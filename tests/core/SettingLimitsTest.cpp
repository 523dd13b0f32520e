// Seconds and counts read from the settings are kept to a range the program can run down,
// and the boxes show the value that is used.

#include "TestSupport.h"
#include "core/IniFile.h"
#include "core/Settings.h"

#include <gtest/gtest.h>
#include <string>

namespace brennix {
namespace {

TEST(SettingLimits, SecondsAndPagesAreBroughtIntoRange) {
    struct Case {
        const char* key;
        const char* value;
        const char* used;
    };
    const Case cases[] = {
        {"qz28", "100000000000000", "86400"},
        {"qz28", "86400", "86400"},
        {"qz28", "86401", "86400"},
        {"qz28", "60", "60"},
        {"qz28", "-5", "0"},
        {"qz28", "", ""},
        {"qz28", "abc", "abc"},  // reads as 0, which is in range
        {"QZ28", "99999999", "86400"},
        {"plzq", "1000000", "86400"},
        {"tzsj", "3-8", "3-8"},
        {"tzsj", "3-100000000000000", "3-86400"},
        {"tzsj", "100000-200000", "86400-86400"},
        {"tzsj", "99999999", "86400"},
        {"download", "1000000000", "50000"},
        {"download", "5000", "5000"},
        {"download", "5", "5"},
        {"download", "-3", "0"},
        {"hot", "100000000000000", "100000000000000"},   // a window longer than the history
        {"tzsl", "100000000000000", "100000000000000"},  // coins are not capped
    };
    for (const auto& c : cases)
        EXPECT_EQ(settingInRange(c.key, c.value), c.used) << c.key << "=" << c.value;
}

TEST(SettingLimits, TheBoxesShowWhatIsUsed) {
    Settings settings;
    settings.load(IniFile::fromBytes(
        "[setting]\r\nqz28=100000000000000\r\ntzsj=5-999999\r\nplzq=123456789\r\n"
        "download=99999999\r\n"));
    EXPECT_EQ(settings.testSeconds, "86400");
    EXPECT_EQ(settings.betMoment, "5-86400");
    EXPECT_EQ(settings.oddsPeriod, "86400");
    EXPECT_EQ(settings.download, "50000");
    settings.testSeconds = "99999999999";  // typed into the box
    settings.keepInRange();
    EXPECT_EQ(settings.testSeconds, "86400");
}

}  // namespace
}  // namespace brennix
