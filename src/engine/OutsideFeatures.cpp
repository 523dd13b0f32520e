/*
 * Links the odds statistics, the remainder prediction service and the network clock to the engine
 * and its site session. The constructor hands them lambdas that read the engine's game, host and
 * settings, registers the odds grid and remainder service with the engine and automatic betting,
 * and follows the session's odds period. setRunner must come before startNetworkClock or
 * sendLotteryRequest, which otherwise only log and return.
 */
#include "engine/OutsideFeatures.h"

#include "core/Text.h"
#include "engine/Engine.h"
#include "relief/ReliefTools.h"

namespace brennix {

// The lambdas capture the engine by reference and read its game id, host and settings at each
// call, so a later game choice reaches them without rewiring.
OutsideFeatures::OutsideFeatures(Engine& engine)
    : m_engine(engine),
      m_odds({engine.history(), [&engine] { return engine.gameId(); },
              [&engine] { return engine.siteHost(); },
              [&engine] { engine.scriptLibrary().refreshScriptPredictions(); }}),
      m_remainder(
          {engine.history(), engine.log(), [&engine] { return engine.gameId(); },
           [&engine] { return engine.readSettingNow(kPredictionSiteKey); },
           [&engine](const std::string& text) { engine.autoBetting().messageBox.emit(text); }}) {
    engine.setOddsSource(&m_odds.grid());
    engine.autoBetting().setRemainderSource(&m_remainder);
    // The site session's PC蛋蛋 round feeds the odds page; its polls set the odds timer's
    // period; its round time takes the network clock's year.
    SiteSession& site = engine.siteSession();
    m_odds.setRoundIdSource([&site] { return site.pcRoundId(); });
    site.setNetworkYear([this] { return m_clock.year(); });
    m_subscription = site.oddsPeriod.connect([this](int ms) { m_odds.timer().setPeriod(ms); });
}

void OutsideFeatures::setRunner(BackgroundRunner runner) {
    m_runner = runner;
    m_odds.setRunner(runner);
    m_remainder.setRunner(runner);
}

void OutsideFeatures::startNetworkClock() {
    // The local time goes in first, so the clock has a value even when the network read is skipped
    // or fails.
    m_clock.setTime(localWallTime());
    const std::string base = outsideBase(m_engine.readSettingNow(kTimeSiteKey));
    if (base.empty() || !m_runner) {
        // What a newcomer reads first (once, at start-up): no settings jargon.
        m_engine.log().log("未设置网络校时，使用本机时间", colour::kGrey);
        return;
    }
    m_runner([this, base](Http& http) -> BackgroundStep {
        std::string text = readNetworkTime(http, base);
        return [this, text] {
            // A failed read keeps the local time set above.
            if (!m_clock.set(text))
                m_engine.log().log("网络时间读取失败，使用本机时间", colour::kGrey);
        };
    });
}

void OutsideFeatures::recomputeOddsPeriod() {
    m_odds.timer().setPeriod(OddsTimer::periodFor(m_engine.settings()));
}

void OutsideFeatures::oddsPeriodEdited() {
    // At countdown 0 the edit waits; the next poll's oddsPeriod signal sets the period.
    if (readNumber(m_engine.roundParameters().value(param::Countdown)) > 0) recomputeOddsPeriod();
}

std::string OutsideFeatures::partnerBase() const {
    return outsideBase(m_engine.readSettingNow(kPartnerSiteKey));
}

void OutsideFeatures::sendLotteryRequest() {
    const std::string host = m_engine.siteHost();
    if (host.empty() || !m_runner) {
        m_engine.log().log("芝麻西西抽奖未发送: 请先选择游戏", colour::kGrey);
        return;
    }
    // The host is copied when the request is made; the empty step reports nothing back.
    m_runner([host](Http& http) -> BackgroundStep {
        sendLottery(http, host);
        return {};
    });
}

}  // namespace brennix
