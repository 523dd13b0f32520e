#pragma once
// The one chart of coins over bets (Qt Charts): lines with a tooltip per point on hover,
// markers, value axes that follow the data, rubber-band and wheel zoom (a right click or
// "还原" zooms out again). The page "盈亏统计" and the backtest window both draw on it.

#include <QChartView>
#include <QList>
#include <QPointF>
#include <QStringList>

#include <vector>

class QLineSeries;
class QValueAxis;
class QXYSeries;

namespace brennix::gui {

class ProfitChart : public QChartView {
    Q_OBJECT
  public:
    explicit ProfitChart(QWidget* parent = nullptr);

    void setAxisTitles(const QString& x, const QString& y);
    // Shown in the middle while no line has a point.
    void setEmptyText(const QString& text);

    // A line in the legend; the index names it in the calls below.
    int addLine(const QString& name, const QPen& pen);
    // The points of a line with the tooltip of each (same count).
    void setPoints(int line, const QList<QPointF>& points, const QStringList& tips);
    void appendPoint(int line, QPointF point, const QString& tip);
    QList<QPointF> points(int line) const;
    QString tip(int line, int index) const;

    enum class Marker { Dot, Cross };
    // A marker outside the legend, e.g. the highest peak; gone with clearMarkers.
    void addMarker(QPointF at, const QColor& colour, Marker shape);
    // A straight stretch outside the legend, e.g. the deepest fall.
    void addStretch(QPointF from, QPointF to, const QPen& pen);
    void clearMarkers();

    void resetZoom();
    // The tooltip a hover at this point of the line would show.
    QString tipNear(int line, QPointF at) const;

  protected:
    void wheelEvent(QWheelEvent* event) override;

  private:
    void attach(QXYSeries* series);
    void attachUnlisted(QXYSeries* series);
    void rescale();
    void showTip(int line, QPointF at, bool entered);

    QChart* m_chart;
    QValueAxis* m_x;
    QValueAxis* m_y;
    std::vector<QLineSeries*> m_lines;
    std::vector<QStringList> m_tips;
    std::vector<QXYSeries*> m_markers;
    QString m_emptyText;
};

}  // namespace brennix::gui
