#pragma once
// The balance after every backtest round as a line: the highest peak, the deepest fall from
// a peak and the round where a stop rule ended the play are marked.

#include "engine/Backtest.h"

#include <QWidget>

#include <vector>

namespace brennix::gui {

class BalanceCurve : public QWidget {
    Q_OBJECT
  public:
    explicit BalanceCurve(QWidget* parent = nullptr);
    void setRounds(std::vector<BacktestRound> rounds, double startBalance, bool stopped);
    QSize sizeHint() const override { return {640, 260}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::vector<BacktestRound> m_rounds;
    double m_start = 0;
    bool m_stopped = false;
};

}  // namespace brennix::gui
