#pragma once
// The features that reach outside the engine's tables through requests: the odds
// statistics, "三余平压" through the prediction service, the network clock and the coin
// relief tools. The engine owns them; the host gives them its runner and its clock.

#include "analysis/OddsStatistics.h"
#include "core/Signal.h"
#include "sites/BackgroundWork.h"
#include "sites/OutsideClock.h"
#include "sites/OutsidePrediction.h"

#include <string>

namespace brennix {

class Engine;

class OutsideFeatures {
  public:
    explicit OutsideFeatures(Engine& engine);

    OddsStatistics& odds() { return m_odds; }
    const OddsGrid& oddsGrid() const { return m_odds.grid(); }
    RemainderPredictionService& remainderService() { return m_remainder; }
    NetworkClock& networkClock() { return m_clock; }
    int networkYear() const { return m_clock.year(); }

    // The host that runs every request of these features.
    void setRunner(BackgroundRunner runner);

    // Start-up: the network clock from the time page; the local clock when the page is not
    // set or cannot be read (with one log line saying so).
    void startNetworkClock();
    // The host's clock: a second passed (the network clock moves on).
    void secondPassed() { m_clock.advanceSecond(); }

    // The odds timer's period: "是否开启赔率分析" clicked or a site poll recompute it from
    // the settings; an edited "赔率刷新周期" counts only while the countdown is above 0.
    void recomputeOddsPeriod();
    void oddsPeriodEdited();

    // The relief tools: the partner site's address ("" when it is not set) and the
    // lottery request to the selected game's server (reports nothing).
    std::string partnerBase() const;
    void sendLotteryRequest();

  private:
    Engine& m_engine;
    BackgroundRunner m_runner;
    OddsStatistics m_odds;
    RemainderPredictionService m_remainder;
    NetworkClock m_clock;
    Subscription m_subscription;
};

}  // namespace brennix
