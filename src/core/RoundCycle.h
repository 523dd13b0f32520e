#pragma once
// The clockwork of a round. The host calls countdownTick once a second and pollTick every
// eight seconds; the cycle counts the countdown down, fires the automatic bet at the
// round's bet moment and closes the round at zero (for the test game it also draws,
// settles and restarts the countdown there).

#include "core/RoundParameters.h"
#include "core/Signal.h"

#include <functional>
#include <string>

namespace brennix {

class MessageLog;
class Random;
class Settings;
class StatusBar;

inline constexpr const char* kAutoBetOff = "暂停";
// Poll ticks a poll may run before the cycle counts it lost and starts the next: far beyond
// the time-outs of its requests, so only a poll whose answer was lost on the way back (a
// worker that died) reaches it.
inline constexpr int kLostPollTicks = 40;

// One poll of a site: live polling, the countdown refresh and the settlement. The adapter
// runs it on a worker and calls `finished` back on the engine's thread when it is done.
class PollSource {
  public:
    virtual ~PollSource() = default;
    virtual void startPoll(std::function<void()> finished) = 0;
};

class RoundCycle {
  public:
    struct Hooks {
        std::function<bool()> isTestGame;
        std::function<std::string()> testSeconds;  // "qz28" of config.ini, read when needed
        std::function<void()> makeTestDraw;
        std::function<void()> settle;
        std::function<void()> decideBet;
        std::function<void()> clearBoard;
    };

    RoundCycle(RoundParameters& parameters, const Settings& settings, StatusBar& statusBar,
               MessageLog& log, Random& random);

    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    void setPollSource(PollSource* source) { m_pollSource = source; }

    // The timers run from the end of the first history load.
    void start() { m_running = true; }
    bool running() const { return m_running; }
    // Another game was chosen: no countdown and no poll until the next history load starts
    // the cycle again, and the end of a poll still on its way is no longer awaited.
    void stop();

    // The caption of "自动投注时间": "暂停" (off) or the bet moment in seconds.
    const std::string& autoBetCaption() const { return m_autoBetCaption; }
    void setAutoBetCaption(std::string caption);
    bool isAutoBetting() const { return m_autoBetCaption != kAutoBetOff; }

    // The stake ratio in percent drawn for this round (empty until the first draw: 0).
    double currentBetRatio() const;
    void setCurrentBetRatio(double percent);

    // "时钟倒计时", every second once the cycle runs.
    void countdownTick();
    // "时钟1", every eight seconds: starts a poll unless one still runs (never for the
    // test game, nor without a poll source).
    void pollTick();
    bool pollRunning() const { return m_pollRunning; }

    // The caption of "标签59" (the countdown beside "距下期开奖还有").
    const std::string& countdownCaption() const { return m_countdownCaption; }

    Signal<const std::string&> autoBetCaptionChanged;
    Signal<const std::string&> countdownShown;

  private:
    void zeroPhase();
    void drawBetMomentAndRatio();

    RoundParameters& m_parameters;
    const Settings& m_settings;
    StatusBar& m_statusBar;
    MessageLog& m_log;
    Random& m_random;
    Hooks m_hooks;
    PollSource* m_pollSource = nullptr;
    bool m_running = false;
    bool m_pollRunning = false;
    int m_pollSerial = 0;      // which poll's end clears m_pollRunning
    int m_pollWaitTicks = 0;   // poll ticks the running poll has taken so far
    std::string m_autoBetCaption = kAutoBetOff;
    std::string m_betRatio;
    std::string m_countdownCaption = "0";
};

// A "a-b" range of a box: both ends read as whole numbers; false without "-".
bool readRange(const std::string& text, long long& a, long long& b);

}  // namespace brennix
