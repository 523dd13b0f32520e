#include "engine/TrustedBalance.h"

#include <algorithm>
#include <utility>

namespace brennix {
namespace {

// Polls a rise may wait for the record page that explains it (the record can lag one poll).
constexpr int kRiseGracePolls = 2;

}  // namespace

void TrustedBalance::shown(double balance, long long drawnIssue) {
    if (drawnIssue != m_windowDraw || !m_lowest) {
        // The poll that brought the draw counts to its window as well.
        m_windowDraw = drawnIssue;
        m_lowest = m_last ? std::min(*m_last, balance) : balance;
    } else {
        m_lowest = std::min(*m_lowest, balance);
    }
    if (m_last && balance > *m_last) m_unexplained += balance - *m_last;
    m_last = balance;
}

bool TrustedBalance::explain(double payouts, bool recordRead) {
    m_unexplained = std::max(0.0, m_unexplained - payouts);
    if (m_unexplained == 0) m_unexplainedPolls = 0;
    if (m_unexplained == 0 || !recordRead || ++m_unexplainedPolls < kRiseGracePolls) return false;
    m_unexplained = 0;
    m_unexplainedPolls = 0;
    return !std::exchange(m_named, true);
}

}  // namespace brennix
