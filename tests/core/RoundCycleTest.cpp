/*
 * Tests for RoundCycle, driven entirely by calls to countdownTick and pollTick rather than by real
 * time. Each tick lowers the Countdown parameter by one; the bet hook fires on the tick that
 * brings it to the auto-bet moment, and a tick at zero runs the clear hook and, while auto bet is
 * on, draws a new moment and stake ratio from the settings. When the test game is on, a tick at
 * zero instead draws, settles and restarts the countdown. Polls go through a PollSource, and only
 * one may be outstanding; stop() forgets the outstanding poll and halts everything until start()
 * is called again.
 */
#include "core/MessageLog.h"
#include "core/Random.h"
#include "core/RoundCycle.h"
#include "core/Settings.h"
#include "core/StatusBar.h"

#include <gtest/gtest.h>

namespace brennix {
namespace {

// A cycle with counting hooks; time is simulated by calling countdownTick.
class RoundCycleTest : public ::testing::Test {
  protected:
    RoundParameters parameters;
    Settings settings;
    StatusBar statusBar;
    MessageLog log{[] { return std::string("00:00:00"); }};
    Random random{42};
    // Declared after the objects it is built from, so those are constructed first.
    RoundCycle cycle{parameters, settings, statusBar, log, random};
    // Read by the hooks on every call, so a test can switch the test game on or change its seconds
    // between ticks.
    bool testGame = false;
    std::string testSeconds = "10";
    std::vector<std::string> events;  // "bet@45", "draw", "settle", "clear"

    void SetUp() override {
        // The hooks are, in order: whether the test game is on, its seconds, then draw, settle,
        // bet and clear. The bet hook records the countdown at the moment it fires, so "bet@45"
        // shows it ran on the tick that left the countdown at 45.
        cycle.setHooks({[this] { return testGame; }, [this] { return testSeconds; },
                        [this] { events.push_back("draw"); },
                        [this] { events.push_back("settle"); },
                        [this] { events.push_back("bet@" + parameters.value(param::Countdown)); },
                        [this] { events.push_back("clear"); }});
        // Started here because ticks before start() change nothing, as RoundCycleStart shows.
        cycle.start();
    }
    int count(const std::string& event) const {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    // Each call stands for one second passing.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) cycle.countdownTick();
    }
};

// From 50 with moment 45, the first four ticks leave 49 to 46 and nothing happens. The fifth
// reaches 45 and bets once. The next 44 ticks bring the countdown down to 1 without a second bet.
TEST_F(RoundCycleTest, BetFiresOnceOnTheTickThatReachesTheMoment) {
    parameters.setValue(param::Countdown, "50");
    cycle.setAutoBetCaption("45");
    ticks(4);
    EXPECT_TRUE(events.empty());  // 49 .. 46
    ticks(1);
    EXPECT_EQ(events, (std::vector<std::string>{"bet@45"}));
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().text, "正在进行自动投注...");
    // The bet is also announced in the message log, in light blue.
    EXPECT_EQ(log.lines().back().colour, colour::kLightBlue);
    ticks(44);
    EXPECT_EQ(count("bet@45"), 1);
    EXPECT_EQ(parameters.value(param::Countdown), "1");
}

// From 1, a single tick reaches 0 and matches moment "0". The status bar's field 9 and the
// countdown caption both show the new value.
TEST_F(RoundCycleTest, MomentZeroFiresAtCountdownOne) {
    parameters.setValue(param::Countdown, "1");
    cycle.setAutoBetCaption("0");
    ticks(1);
    EXPECT_EQ(events, (std::vector<std::string>{"bet@0"}));
    EXPECT_EQ(statusBar.field(9), "0");
    EXPECT_EQ(cycle.countdownCaption(), "0");
}

// A moment equal to the starting countdown is never reached by counting down, so no bet fires.
TEST_F(RoundCycleTest, MomentNotBelowTheStartNeverFires) {
    parameters.setValue(param::Countdown, "30");
    cycle.setAutoBetCaption("30");
    ticks(30);
    EXPECT_EQ(count("bet@30"), 0);
    cycle.setAutoBetCaption(kAutoBetOff);  // off: the caption matches nothing
    parameters.setValue(param::Countdown, "5");
    ticks(5);
    EXPECT_TRUE(events.empty());
}

// With no caption set, the auto bet is off: each tick at zero only clears, the countdown stays at
// "0", and betMoment is not used.
TEST_F(RoundCycleTest, ZeroPhaseRepeatsEverySecondWhileOff) {
    settings.betMoment = "30-40";
    ticks(3);
    EXPECT_EQ(events, (std::vector<std::string>{"clear", "clear", "clear"}));
    EXPECT_EQ(cycle.autoBetCaption(), "暂停");  // no moment is drawn while off
    EXPECT_EQ(parameters.value(param::Countdown), "0");
}

// Range "30-30" can only give 30. Ratio "20-10" is written high to low, yet the drawn ratio still
// lands between 10 and 20.
TEST_F(RoundCycleTest, ZeroPhaseDrawsMomentAndRatioWhileOn) {
    settings.betMoment = "30-30";
    settings.setStakeRatio("20-10");
    cycle.setAutoBetCaption("5");
    for (int i = 0; i < 3; ++i) {
        ticks(1);
        EXPECT_EQ(cycle.autoBetCaption(), "30");
        EXPECT_GE(cycle.currentBetRatio(), 10);
        EXPECT_LE(cycle.currentBetRatio(), 20);
    }
    EXPECT_EQ(count("clear"), 3);
    // Boxes without "-" keep the moment and the ratio.
    settings.betMoment = "12";
    settings.setStakeRatio("7");
    // Kept so the next tick can show that a box without "-" leaves the ratio as it was.
    const double ratio = cycle.currentBetRatio();
    ticks(1);
    EXPECT_EQ(cycle.autoBetCaption(), "30");
    EXPECT_EQ(cycle.currentBetRatio(), ratio);
}

TEST_F(RoundCycleTest, RatioIsZeroBeforeTheFirstDraw) { EXPECT_EQ(cycle.currentBetRatio(), 0); }

// One tick at zero runs draw, settle and clear, then restarts the countdown from the test seconds
// (3). Ticks to 2, 1 and 0 do nothing; the tick after 0 runs the next round.
TEST_F(RoundCycleTest, TestGameDrawsSettlesAndRestartsInOneTick) {
    testGame = true;
    testSeconds = "3";
    ticks(1);
    EXPECT_EQ(events, (std::vector<std::string>{"draw", "settle", "clear"}));
    EXPECT_EQ(parameters.value(param::Countdown), "3");
    EXPECT_EQ(statusBar.field(9), "3");
    events.clear();
    ticks(3);  // 2, 1, 0
    EXPECT_TRUE(events.empty());
    ticks(1);
    EXPECT_EQ(events, (std::vector<std::string>{"draw", "settle", "clear"}));
}

// Empty seconds restart the countdown at zero, so every tick is a whole round.
TEST_F(RoundCycleTest, TestGameWithoutSecondsDrawsEverySecond) {
    testGame = true;
    testSeconds = "";
    ticks(3);
    EXPECT_EQ(count("draw"), 3);
    EXPECT_EQ(count("settle"), 3);
}

// "abc" reads as 0, so the very first tick is already the zero phase.
TEST_F(RoundCycleTest, NonNumericCountdownReadsAsZero) {
    parameters.setValue(param::Countdown, "abc");
    ticks(1);
    EXPECT_EQ(events, (std::vector<std::string>{"clear"}));
}

// Counts the polls started and keeps each completion callback, so a test decides when a poll ends.
class CountingPoll : public PollSource {
  public:
    void startPoll(std::function<void()> finished) override {
        ++started;
        done = std::move(finished);
    }
    int started = 0;
    std::function<void()> done;
};

// Only clearBoard is set; the other hooks are left empty. Before start() the countdown stays at 5;
// after it, a tick lowers it to 4, and no clear runs because zero was not reached.
TEST(RoundCycleStart, NothingRunsBeforeTheFirstHistoryLoad) {
    RoundParameters parameters;
    Settings settings;
    StatusBar statusBar;
    MessageLog log;
    Random random{1};
    RoundCycle cycle{parameters, settings, statusBar, log, random};
    int clears = 0;
    RoundCycle::Hooks hooks;
    hooks.clearBoard = [&clears] { ++clears; };
    cycle.setHooks(hooks);
    parameters.setValue(param::Countdown, "5");
    cycle.countdownTick();
    EXPECT_EQ(parameters.value(param::Countdown), "5");
    cycle.start();
    cycle.countdownTick();
    EXPECT_EQ(parameters.value(param::Countdown), "4");
    EXPECT_EQ(clears, 0);
}

// A second pollTick while a poll is out starts nothing. Calling done frees the slot, and with the
// test game on no poll starts at all.
TEST_F(RoundCycleTest, OnePollAtATime) {
    CountingPoll poll;
    cycle.setPollSource(&poll);
    cycle.pollTick();
    cycle.pollTick();
    EXPECT_EQ(poll.started, 1);
    EXPECT_TRUE(cycle.pollRunning());
    poll.done();
    cycle.pollTick();
    EXPECT_EQ(poll.started, 2);
    poll.done();
    testGame = true;
    cycle.pollTick();
    EXPECT_EQ(poll.started, 2);  // the test game has no site to poll
}

// Another game was chosen: nothing counts or polls until the next history starts the cycle,
// and the poll still out then neither holds back the new game's first poll nor, ending
// late, lets two run.
TEST_F(RoundCycleTest, StopWaitsForTheNextHistoryAndForgetsThePollOut) {
    CountingPoll poll;
    cycle.setPollSource(&poll);
    parameters.setValue(param::Countdown, "20");
    cycle.countdownTick();
    cycle.pollTick();
    ASSERT_TRUE(cycle.pollRunning());
    // Kept so the stale poll can be ended after the restart.
    const auto oldPoll = poll.done;
    cycle.stop();
    EXPECT_FALSE(cycle.running());
    EXPECT_FALSE(cycle.pollRunning());
    EXPECT_EQ(cycle.countdownCaption(), "0");
    parameters.setValue(param::Countdown, "0");
    cycle.countdownTick();
    cycle.pollTick();
    EXPECT_EQ(parameters.value(param::Countdown), "0");
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(poll.started, 1);

    // After start(), the next pollTick starts a poll at once. The old callback, arriving late,
    // must not mark the new poll as finished.
    cycle.start();
    cycle.pollTick();
    EXPECT_EQ(poll.started, 2);  // at once
    oldPoll();                   // the old one ends late
    cycle.pollTick();
    EXPECT_EQ(poll.started, 2);  // the new one still runs
}

}  // namespace
}  // namespace brennix
