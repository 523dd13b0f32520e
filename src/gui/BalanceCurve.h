#pragma once
// The balance after every backtest round as a line on the profit chart: the start balance
// dashed, the highest peak green, the deepest fall from a peak red and the round where a
// stop rule ended the play crossed.

#include "ProfitChart.h"
#include "engine/Backtest.h"

#include <vector>

namespace brennix::gui {

class BalanceCurve : public ProfitChart {
    Q_OBJECT
  public:
    explicit BalanceCurve(QWidget* parent = nullptr);
    void setRounds(std::vector<BacktestRound> rounds, double startBalance, bool stopped);
    QSize sizeHint() const override { return {640, 260}; }

  private:
    int m_balanceLine;
    int m_startLine;
};

}  // namespace brennix::gui
