/*
 * Checks the shared core services. The program folder comes from an override, else BRENNIX_HOME,
 * else the executable's folder. Random repeats under a fixed seed and keeps its bounds. StatusBar
 * holds captions and values and signals each change. Texts from a site reach an engine event
 * listener or a status field with their control sequences replaced.
 */
#include "core/EngineEvent.h"
#include "core/Paths.h"
#include "core/Random.h"
#include "core/StatusBar.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace brennix {
namespace {

TEST(Paths, HomeVariableThenOverride) {
    // Clears any override left by an earlier test, so the folder follows the environment; the
    // caller's variable is saved so the end of the test can restore it.
    setProgramDir({});
    const char* saved = std::getenv("BRENNIX_HOME");
    const std::string previous = saved ? saved : "";

    ::unsetenv("BRENNIX_HOME");
    const auto executableFolder = programDir();
    // With no variable set, the folder is the one holding the test executable itself.
    EXPECT_TRUE(std::filesystem::exists(executableFolder / "test_core"));

    ::setenv("BRENNIX_HOME", "/srv/brennix-home", 1);
    EXPECT_EQ(programDir(), "/srv/brennix-home");
    EXPECT_EQ(programFile("Script/例程.txt"),
              std::filesystem::path("/srv/brennix-home/Script/例程.txt"));
    ::setenv("BRENNIX_HOME", "", 1);  // an empty variable names no folder
    EXPECT_EQ(programDir(), executableFolder);

    // An override wins over the executable's folder, and an empty path removes it again.
    setProgramDir("/tmp/override");
    EXPECT_EQ(programDir(), "/tmp/override");
    setProgramDir({});
    EXPECT_EQ(programDir(), executableFolder);

    if (saved)
        ::setenv("BRENNIX_HOME", previous.c_str(), 1);
    else
        ::unsetenv("BRENNIX_HOME");
}

TEST(RandomNumbers, FixedSeedRepeatsAndBoundsHoldInEitherOrder) {
    // Both generators start from seed 11; asking for the bounds in reversed order gives the same
    // value as the ordered pair, so the two stay in step over all 200 rounds.
    Random a(11), b(11);
    std::set<long long> seen;
    for (int i = 0; i < 200; ++i) {
        a.reseed();  // keeps the sequence going with a fixed seed
        const long long value = a.between(45, 30);
        EXPECT_EQ(value, b.between(30, 45));
        EXPECT_GE(value, 30);
        EXPECT_LE(value, 45);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 16u);  // every value of the range turns up
    EXPECT_EQ(a.between(7, 7), 7);
    const double unit = a.unit();
    EXPECT_GE(unit, 0.0);
    EXPECT_LT(unit, 1.0);
}

TEST(Status, CaptionsValuesAndSumIcon) {
    StatusBar bar;
    int lastChanged = -1;
    // changed passes the index of the field that moved. Captions sit at even indexes and each
    // value at the index after its caption, e.g. 期号: at 4 and the issue at 5.
    auto subscription = bar.changed.connect([&](int field) { lastChanged = field; });
    EXPECT_EQ(bar.field(0), "ID:");
    EXPECT_EQ(bar.field(2), "游戏币:");
    EXPECT_EQ(bar.field(4), "期号:");
    EXPECT_EQ(bar.field(6), "开奖号码:");
    EXPECT_EQ(bar.field(8), "开奖时间:");
    EXPECT_EQ(bar.sumIcon(), -1);
    bar.setIssue("100001");
    EXPECT_EQ(bar.field(5), "100001");
    EXPECT_EQ(lastChanged, 5);
    // The icon is the sum plus 5: sum 0 gives 5 and sum 27 gives 32. A new icon is reported as
    // field 7, the slot after the draw-number caption.
    bar.setSumIcon(0);
    EXPECT_EQ(bar.sumIcon(), 5);
    bar.setSumIcon(27);
    EXPECT_EQ(bar.sumIcon(), 32);
    EXPECT_EQ(lastChanged, 7);
    bar.setCountdown("45");
    EXPECT_EQ(bar.field(9), "45");
}

// An event may quote a site's answer: a notification shows it printable.
TEST(EngineEvents, TextsArePrintableOnTheirWayToANotification) {
    EngineEventSignal events;
    std::vector<std::string> heard;
    auto subscription = events.connect([&](const EngineEvent& e) { heard.push_back(e.text); });
    events.emit({EngineEventKind::SiteSilent, "网站没有响应(\x1b]0;owned\x07\r\n)"});
    // The escape run collapses to a single replacement marker and the CR LF pair to one space,
    // while the Chinese text passes unchanged.
    EXPECT_EQ(heard, std::vector<std::string>{"网站没有响应(\xEF\xBF\xBD )"});
}

// The account and the balance are a site's words: they are shown printable.
TEST(Status, SiteTextsArePrintable) {
    StatusBar bar;
    bar.setBalance("5000\x1b]0;owned\x07\r\n");
    EXPECT_EQ(bar.field(3), "5000\xEF\xBF\xBD ");
    bar.setAccount("player\x1b[2J");
    EXPECT_EQ(bar.field(1), "player\xEF\xBF\xBD");
}

}  // namespace
}  // namespace brennix
