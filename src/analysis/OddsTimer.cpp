#include "analysis/OddsTimer.h"

#include "core/Settings.h"
#include "core/Text.h"

#include <climits>

namespace brennix {

long OddsTimer::periodFor(bool enabled, std::string_view periodText) {
    if (!enabled) return 0;
    const double milliseconds = readNumber(periodText) * 1000;
    if (!(milliseconds >= 1)) return 0;
    return milliseconds >= INT_MAX ? INT_MAX : static_cast<long>(milliseconds);
}

long OddsTimer::periodFor(const Settings& settings) {
    return periodFor(settings.oddsAnalysis, settings.oddsPeriod);
}

void OddsTimer::setPeriod(long milliseconds) {
    const long period = milliseconds > 0 ? milliseconds : 0;
    // The same period keeps counting: every site poll sets it again, and a restart each
    // time would keep a period longer than the poll's from ever coming round.
    if (period == m_period) return;
    m_period = period;
    m_elapsed = 0;
    periodChanged.emit(m_period);
}

int OddsTimer::advance(long milliseconds) {
    if (m_period <= 0 || milliseconds <= 0) return 0;
    m_elapsed += milliseconds;
    const long ticks = m_elapsed / m_period;
    m_elapsed %= m_period;
    return static_cast<int>(ticks);
}

}  // namespace brennix
