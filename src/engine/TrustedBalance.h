#pragma once
// The balance a site shows is believed only as far as it adds up: a stake is sized on the
// lowest balance shown since the previous draw, so one page showing too much cannot raise a
// stake; a rise that no settled payout explains is named once.

#include <optional>

namespace brennix {

class TrustedBalance {
  public:
    // A balance the site showed while `drawnIssue` was the newest draw.
    void shown(double balance, long long drawnIssue);
    // After the poll's record page: the payouts it settled explain a rise. True when a rise
    // is still unexplained after two readable record pages (to be named, once a run).
    bool explain(double payouts, bool recordRead);
    std::optional<double> stakeBalance() const { return m_lowest; }

  private:
    std::optional<double> m_lowest;  // since the draw below
    std::optional<double> m_last;
    long long m_windowDraw = -1;
    double m_unexplained = 0;  // the rise not explained by payouts yet
    int m_unexplainedPolls = 0;
    bool m_named = false;
};

}  // namespace brennix
