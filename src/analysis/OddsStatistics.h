#pragma once
// The odds statistics: each tick of the odds timer reads PC蛋蛋's odds page of the open
// issue on a worker and applies it to the grid on the engine's thread, then refreshes the
// script predictions (for every game) so that scripts see the new odds. A tick that finds
// the previous refresh still running is skipped.

#include "analysis/OddsGrid.h"
#include "analysis/OddsTimer.h"
#include "sites/BackgroundWork.h"

#include <functional>
#include <string>

namespace brennix {

class DrawHistory;

inline constexpr const char* kOddsGameId = "pc28";

class OddsStatistics {
  public:
    struct Context {
        const DrawHistory& history;
        std::function<std::string()> gameId;
        std::function<std::string()> siteHost;
        std::function<void()> refreshScripts;  // refreshScriptPredictions
    };
    explicit OddsStatistics(Context context);

    OddsGrid& grid() { return m_grid; }
    const OddsGrid& grid() const { return m_grid; }
    OddsTimer& timer() { return m_timer; }

    // The host that runs the page request; without one no page is read.
    void setRunner(BackgroundRunner runner) { m_runner = std::move(runner); }
    // PC蛋蛋's open round (PcRoundId), kept by the live polling.
    void setRoundIdSource(std::function<std::string()> source) { m_roundId = std::move(source); }

    // One tick of "时钟赔率" (refreshOdds).
    void refresh();
    // The host's clock moved on: every tick that fell due refreshes.
    void advance(long milliseconds);
    bool refreshing() const { return m_refreshing; }

  private:
    void finish(const std::optional<OddsReading>& odds);

    Context m_c;
    OddsGrid m_grid;
    OddsTimer m_timer;
    BackgroundRunner m_runner;
    std::function<std::string()> m_roundId;
    bool m_refreshing = false;
};

}  // namespace brennix
