#pragma once
// The one chart of coins over bets (Qt Charts): lines with a tooltip per point on hover,
// markers, value axes that follow the data with round ticks (whole bets on x), rubber-band
// and wheel zoom that never leaves the data (a right click zooms out, a double click shows
// everything again). The page "盈亏统计" and the backtest window both draw on it.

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

    // Shows every point again ("fit all").
    void resetZoom();
    // The axes as they are shown now.
    QValueAxis* xAxis() const { return m_x; }
    QValueAxis* yAxis() const { return m_y; }
    // The range that shows every point (what resetZoom shows).
    QRectF dataRange() const;
    // The tooltip a hover at this point of the line would show.
    QString tipNear(int line, QPointF at) const;

  protected:
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    void attach(QXYSeries* series);
    void attachUnlisted(QXYSeries* series);
    void rescale();
    void keepInsideData();
    void showRange(double left, double right, double low, double high);
    void showTip(int line, QPointF at, bool entered);

    QChart* m_chart;
    QValueAxis* m_x;
    QValueAxis* m_y;
    std::vector<QLineSeries*> m_lines;
    std::vector<QStringList> m_tips;
    std::vector<QXYSeries*> m_markers;
    QString m_emptyText;
    bool m_settingRange = false;
    bool m_zoomed = false;  // a part of the data is shown: new points keep the range
    QPoint m_pressedAt;
    QRectF m_rangeAtPress;  // x, y: left, low; width, height: the spans
};

}  // namespace brennix::gui
