/*
 * Draws a backtest's balance per round on a profit chart. setRounds rebuilds everything each time:
 * it clears markers and zoom, builds one point and one tooltip per round after a starting point at
 * round 0, and draws a dashed start line across the whole range. It then marks the deepest
 * peak-to-trough fall, the highest balance and, if asked, the final point.
 */
#include "BalanceCurve.h"

#include "core/Text.h"

#include <algorithm>

namespace brennix::gui {
namespace {

struct DrawdownSpan {
    qsizetype peak = 0, trough = 0;
};

// The deepest fall: the peak before it and the lowest point after that peak.
DrawdownSpan deepestFall(const QList<QPointF>& points) {
    // Keeps a running peak and, for each later point, the drop from it. For example, balances 10,
    // 15, 8, 20, 12 give drops of 7 (15 to 8) and then 8 (20 to 12), so the span is points 3 to 4.
    DrawdownSpan best, current;
    double deepest = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (points[i].y() > points[current.peak].y()) current.peak = i;
        // A strict comparison keeps the earlier of two equally deep falls.
        if (points[current.peak].y() - points[i].y() > deepest) {
            deepest = points[current.peak].y() - points[i].y();
            best = {current.peak, i};
        }
    }
    // With no fall at all, both indices stay 0.
    return best;
}

QString coins(double value) { return QString::fromStdString(formatNumber(value)); }

}  // namespace

BalanceCurve::BalanceCurve(QWidget* parent) : ProfitChart(parent) {
    setAxisTitles(QStringLiteral("局"), QStringLiteral("余额"));
    setEmptyText(QStringLiteral("没有回测数据"));
    m_startLine = addLine(QStringLiteral("起始余额"), QPen(Qt::darkGray, 1, Qt::DashLine));
    m_balanceLine = addLine(QStringLiteral("余额"), QPen(QColor(0, 90, 200), 1.5));
}

void BalanceCurve::setRounds(std::vector<BacktestRound> rounds, double startBalance, bool stopped) {
    clearMarkers();
    resetZoom();
    // The start balance is point 0, so a fall can begin before the first round, and the tooltips
    // stay parallel to the points.
    QList<QPointF> points{{0, startBalance}};
    QStringList tips{QStringLiteral("开始 余额 %1").arg(coins(startBalance))};
    for (const BacktestRound& r : rounds) {
        points.append({static_cast<double>(r.round), r.balance});
        tips.append(QStringLiteral("第%1局 第%2期 盈亏 %3 余额 %4")
                        .arg(r.round)
                        .arg(QString::fromStdString(r.issue), coins(static_cast<double>(r.profit)),
                             coins(r.balance)));
    }
    // With no rounds, both lines are emptied and no marker is drawn.
    if (rounds.empty()) {
        setPoints(m_balanceLine, {}, {});
        setPoints(m_startLine, {}, {});
        return;
    }
    setPoints(m_startLine, {{0, startBalance}, {points.back().x(), startBalance}},
              {tips.front(), tips.front()});
    setPoints(m_balanceLine, points, tips);
    const DrawdownSpan fall = deepestFall(points);
    // Draws the fall only when one exists, since a balance that never drops leaves peak and trough
    // at the same index.
    if (fall.trough > fall.peak) {
        addStretch(points[fall.peak], points[fall.trough], QPen(Qt::red, 2));
        addMarker(points[fall.trough], Qt::red, Marker::Dot);
    }
    // max_element returns the first of equal highs; the start point counts, so a balance that
    // never rises above it puts the green dot at round 0.
    const auto high = std::max_element(points.begin(), points.end(),
                                       [](QPointF a, QPointF b) { return a.y() < b.y(); });
    addMarker(*high, QColor(0, 150, 0), Marker::Dot);
    if (stopped) addMarker(points.back(), Qt::black, Marker::Cross);
}

}  // namespace brennix::gui
