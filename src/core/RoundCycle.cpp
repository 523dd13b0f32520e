/*
 * Drives a round's timing from two once-a-second ticks. countdownTick counts the Countdown
 * parameter down, fires the auto-bet decision when it reaches the drawn caption, and runs
 * zeroPhase on each tick while it stays at 0. pollTick starts a poll of m_pollSource, guarded so
 * that one runs at a time. The rest of the program is reached through m_hooks, each called only
 * when set. stop clears the running and poll state and bumps the poll serial, so the end of a
 * pending poll is ignored.
 */
#include "core/RoundCycle.h"

#include "core/MessageLog.h"
#include "core/Random.h"
#include "core/Settings.h"
#include "core/StatusBar.h"
#include "core/Text.h"

namespace brennix {
namespace {

void call(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

// A text without '-' returns false and leaves a and b untouched; otherwise the first two split
// parts are read as the bounds.
bool readRange(const std::string& text, long long& a, long long& b) {
    if (text.find('-') == std::string::npos) return false;
    const auto parts = splitText(text, "-");
    a = readWhole(parts[0]);
    b = readWhole(parts[1]);
    return true;
}

RoundCycle::RoundCycle(RoundParameters& parameters, const Settings& settings, StatusBar& statusBar,
                       MessageLog& log, Random& random)
    : m_parameters(parameters),
      m_settings(settings),
      m_statusBar(statusBar),
      m_log(log),
      m_random(random) {}

void RoundCycle::stop() {
    m_running = false;
    m_pollRunning = false;
    m_pollWaitTicks = 0;
    ++m_pollSerial;
    m_countdownCaption.assign(1, '0');
}

void RoundCycle::setAutoBetCaption(std::string caption) {
    if (m_autoBetCaption == caption) return;
    m_autoBetCaption = std::move(caption);
    autoBetCaptionChanged.emit(m_autoBetCaption);
}

double RoundCycle::currentBetRatio() const { return readNumber(m_betRatio); }

void RoundCycle::setCurrentBetRatio(double percent) { m_betRatio = formatNumber(percent); }

void RoundCycle::countdownTick() {
    if (!m_running) return;  // no countdown before the first history load
    const double t = m_parameters.number(param::Countdown);
    if (t > 0) {
        const std::string next = formatNumber(t - 1);
        m_parameters.setValue(param::Countdown, next);
        // The bet fires on the tick whose new countdown text equals the caption: with caption
        // "12", it fires as 13 becomes 12.
        if (isAutoBetting() && sameText(m_autoBetCaption, next)) {
            call(m_hooks.decideBet);
            m_log.log("正在进行自动投注...", colour::kLightBlue);
        }
    } else {
        zeroPhase();
    }
    m_countdownCaption = m_parameters.value(param::Countdown);
    m_statusBar.setCountdown(m_countdownCaption);
    countdownShown.emit(m_countdownCaption);
}

// Repeats every second while the countdown stays at 0.
void RoundCycle::zeroPhase() {
    if (m_hooks.isTestGame && m_hooks.isTestGame()) {
        call(m_hooks.makeTestDraw);
        call(m_hooks.settle);
        // In a test game the countdown restarts from testSeconds after settling, or from the empty
        // text when that hook is unset.
        if (m_parameters.number(param::Countdown) < 1)
            m_parameters.setValue(param::Countdown,
                                  m_hooks.testSeconds ? m_hooks.testSeconds() : std::string());
    }
    if (isAutoBetting()) drawBetMomentAndRatio();
    call(m_hooks.clearBoard);
}

void RoundCycle::drawBetMomentAndRatio() {
    // Reseeding before each draw takes the clock, but continues the sequence under a fixed seed.
    m_random.reseed();
    long long a = 0, b = 0;
    if (readRange(m_settings.betMoment, a, b))
        setAutoBetCaption(std::to_string(m_random.between(a, b)));
    if (readRange(m_settings.stakeRatio(), a, b))
        m_betRatio = std::to_string(m_random.between(a, b));
}

void RoundCycle::pollTick() {
    if (!m_running || !m_pollSource) return;
    if (m_hooks.isTestGame && m_hooks.isTestGame()) return;
    // While a poll is still running, ticks are only counted; after kLostPollTicks of them the poll
    // is taken as lost and a new one starts.
    if (m_pollRunning && ++m_pollWaitTicks < kLostPollTicks) return;
    if (m_pollRunning) m_log.log("上次查询没有结束,重新开始查询", colour::kRed);
    m_pollRunning = true;
    m_pollWaitTicks = 0;
    const int serial = ++m_pollSerial;
    // Only the newest poll's end clears the guard: a lost one that comes back late must
    // not let two polls run.
    m_pollSource->startPoll([this, serial] {
        if (serial == m_pollSerial) m_pollRunning = false;
    });
}

}  // namespace brennix
