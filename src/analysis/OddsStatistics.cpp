/*
 * Links the odds timer, the page request and the grid. refresh sends one request at a time through
 * the runner, and finish applies the result and refreshes the scripts.
 */
#include "analysis/OddsStatistics.h"

#include "analysis/OddsPage.h"
#include "sites/SiteText.h"

namespace brennix {

OddsStatistics::OddsStatistics(Context context) : m_c(std::move(context)) {}

void OddsStatistics::refresh() {
    if (m_refreshing) return;  // the previous tick's request is still out
    // Other games and a missing runner send no request but still refresh the scripts.
    if (m_c.gameId() != kOddsGameId || !m_runner) {
        if (m_c.refreshScripts) m_c.refreshScripts();
        return;
    }
    m_refreshing = true;
    const std::string url = oddsPageUrl(m_c.siteHost(), m_roundId ? m_roundId() : "");
    m_runner([this, url](Http& http) -> BackgroundStep {
        std::optional<OddsReading> odds =
            parseOddsPage(pageText(http.request(url, HttpMethod::Get).body));
        // The step captures this, so the object must outlive the request.
        return [this, odds] { finish(odds); };
    });
}

void OddsStatistics::finish(const std::optional<OddsReading>& odds) {
    if (odds) m_grid.applyReading(*odds, m_c.history);
    // Cleared even when the page gave no odds, so the next tick tries again.
    m_refreshing = false;
    if (m_c.refreshScripts) m_c.refreshScripts();
}

void OddsStatistics::advance(long milliseconds) {
    for (int ticks = m_timer.advance(milliseconds); ticks > 0; --ticks) refresh();
}

}  // namespace brennix
