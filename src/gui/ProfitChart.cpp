#include "ProfitChart.h"

#include <QChart>
#include <QCursor>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QScatterSeries>
#include <QTimer>
#include <QToolTip>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace brennix::gui {
namespace {

// About this many intervals between the ticks of an axis.
constexpr int kTicks = 8;
// What an empty chart shows: the first ten bets, a hundred coins either way.
constexpr double kEmptyRight = 10, kEmptyLow = -100, kEmptyHigh = 100;
// The smallest span a zoom shows, two bets or two coins: at least two whole ticks.
constexpr double kLeastSpan = 2;
// A press and release closer than this (pixels) is a click, not a rubber band.
constexpr int kLeastDrag = 4;

// A round step for about kTicks intervals over `span`: 1, 2 or 5 times a power of ten, and
// at least 1, so that ticks fall on whole numbers and no two show the same label.
double roundStep(double span) {
    const double raw = std::max(span / kTicks, 1.0);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0})
        if (factor * power >= raw * (1 - 1e-9)) return factor * power;
    return 10 * power;
}

// The range with its round step. Whichever changes first, the axis never holds a long range
// with a short step meanwhile: it would make (and drop) a label for every tick.
void setRangeWithRoundTicks(QValueAxis* axis, double low, double high) {
    const double step = roundStep(high - low);
    if (step >= axis->tickInterval()) {
        axis->setTickInterval(step);
        axis->setRange(low, high);
    } else {
        axis->setRange(low, high);
        axis->setTickInterval(step);
    }
}

// [a, b] moved and trimmed to lie inside [low, high], at least `least` wide.
std::pair<double, double> inside(double a, double b, double low, double high, double least) {
    const double span = std::max(b - a, least);
    if (span >= high - low) return {low, high};
    a = std::clamp(a, low, high - span);
    return {a, a + span};
}

QImage crossImage(const QColor& colour) {
    QImage image(13, 13, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2));
    painter.drawLine(2, 2, 10, 10);
    painter.drawLine(2, 10, 10, 2);
    return image;
}

}  // namespace

ProfitChart::ProfitChart(QWidget* parent)
    : QChartView(parent), m_chart(new QChart), m_x(new QValueAxis), m_y(new QValueAxis) {
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    m_chart->setMargins(QMargins(4, 4, 4, 4));
    m_chart->addAxis(m_x, Qt::AlignBottom);
    m_chart->addAxis(m_y, Qt::AlignLeft);
    m_x->setLabelFormat(QStringLiteral("%d"));
    m_y->setLabelFormat(QStringLiteral("%.0f"));
    for (QValueAxis* axis : {m_x, m_y}) {
        axis->setRange(0, 1);
        axis->setTickType(QValueAxis::TicksDynamic);
        axis->setTickAnchor(0);
        axis->setTickInterval(1);
    }
    setChart(m_chart);
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    setMinimumSize(320, 200);
    // A zoom by any means (rubber band, wheel, right click) is brought back inside the data
    // once it has been applied.
    for (QValueAxis* axis : {m_x, m_y})
        connect(axis, &QValueAxis::rangeChanged, this, [this] {
            if (!m_settingRange) QTimer::singleShot(0, this, &ProfitChart::keepInsideData);
        });
    rescale();
}

void ProfitChart::setAxisTitles(const QString& x, const QString& y) {
    m_x->setTitleText(x);
    m_y->setTitleText(y);
}

void ProfitChart::setEmptyText(const QString& text) {
    m_emptyText = text;
    rescale();
}

void ProfitChart::attach(QXYSeries* series) {
    m_chart->addSeries(series);
    series->attachAxis(m_x);
    series->attachAxis(m_y);
}

// Markers and stretches stay out of the legend, which names the lines only.
void ProfitChart::attachUnlisted(QXYSeries* series) {
    attach(series);
    for (QLegendMarker* entry : m_chart->legend()->markers(series)) entry->setVisible(false);
    m_markers.push_back(series);
}

int ProfitChart::addLine(const QString& name, const QPen& pen) {
    auto* line = new QLineSeries;
    line->setName(name);
    line->setPen(pen);
    attach(line);
    const int index = static_cast<int>(m_lines.size());
    m_lines.push_back(line);
    m_tips.emplace_back();
    connect(line, &QLineSeries::hovered, this,
            [this, index](const QPointF& at, bool entered) { showTip(index, at, entered); });
    return index;
}

void ProfitChart::setPoints(int line, const QList<QPointF>& points, const QStringList& tips) {
    m_lines[static_cast<std::size_t>(line)]->replace(points);
    m_tips[static_cast<std::size_t>(line)] = tips;
    rescale();
}

void ProfitChart::appendPoint(int line, QPointF point, const QString& tip) {
    m_lines[static_cast<std::size_t>(line)]->append(point);
    m_tips[static_cast<std::size_t>(line)].append(tip);
    if (!m_zoomed) rescale();  // a live point keeps the user's zoom
}

QList<QPointF> ProfitChart::points(int line) const {
    return m_lines[static_cast<std::size_t>(line)]->points();
}

QString ProfitChart::tip(int line, int index) const {
    return m_tips[static_cast<std::size_t>(line)].value(index);
}

void ProfitChart::addMarker(QPointF at, const QColor& colour, Marker shape) {
    auto* marker = new QScatterSeries;
    marker->append(at);
    marker->setMarkerSize(shape == Marker::Cross ? 13 : 9);
    if (shape == Marker::Cross) {
        marker->setLightMarker(crossImage(colour));
    } else {
        marker->setColor(colour);
        marker->setBorderColor(colour);
    }
    attachUnlisted(marker);
}

void ProfitChart::addStretch(QPointF from, QPointF to, const QPen& pen) {
    auto* stretch = new QLineSeries;
    stretch->append(from);
    stretch->append(to);
    stretch->setPen(pen);
    attachUnlisted(stretch);
}

void ProfitChart::clearMarkers() {
    for (QXYSeries* marker : m_markers) {
        m_chart->removeSeries(marker);
        delete marker;
    }
    m_markers.clear();
}

// Every point with a little room, the values axis widened to its round ticks; an empty chart
// shows its text over the first bets and a hundred coins either way.
QRectF ProfitChart::dataRange() const {
    double left = 0, right = kEmptyRight, low = kEmptyLow, high = kEmptyHigh;
    bool any = false;
    for (const QLineSeries* line : m_lines) {
        for (const QPointF& p : line->points()) {
            if (!any) {
                left = right = p.x();
                low = high = p.y();
                any = true;
            }
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
    }
    if (any) {
        right = std::max(right, left + kLeastSpan);
        const double room = std::max(1.0, (high - low) * 0.05);
        low -= room;
        high += room;
        const double step = roundStep(high - low);
        low = std::floor(low / step) * step;
        high = std::ceil(high / step) * step;
    }
    return QRectF(QPointF(left, low), QPointF(right, high));
}

void ProfitChart::showRange(double left, double right, double low, double high) {
    m_settingRange = true;
    setRangeWithRoundTicks(m_x, left, right);
    setRangeWithRoundTicks(m_y, low, high);
    m_settingRange = false;
}

void ProfitChart::rescale() {
    const QRectF all = dataRange();
    showRange(all.left(), all.right(), all.top(), all.bottom());
    m_zoomed = false;
    bool any = false;
    for (const QLineSeries* line : m_lines) any = any || line->count() > 0;
    m_chart->setTitle(any ? QString() : m_emptyText);
}

// The shown range stays within the range of every point and never narrower than two bets
// and two coins; zoomed out as far as that goes, the chart follows new points again.
void ProfitChart::keepInsideData() {
    const QRectF all = dataRange();
    const auto [left, right] = inside(m_x->min(), m_x->max(), all.left(), all.right(), kLeastSpan);
    const auto [low, high] = inside(m_y->min(), m_y->max(), all.top(), all.bottom(), kLeastSpan);
    showRange(left, right, low, high);
    m_zoomed = left > all.left() || right < all.right() || low > all.top() || high < all.bottom();
}

void ProfitChart::resetZoom() {
    m_chart->zoomReset();
    rescale();
}

QString ProfitChart::tipNear(int line, QPointF at) const {
    const QList<QPointF> points = this->points(line);
    if (points.isEmpty()) return {};
    // The points go left to right: the nearest by x is beside the first not left of `at`.
    auto next = std::lower_bound(points.begin(), points.end(), at.x(),
                                 [](const QPointF& p, double x) { return p.x() < x; });
    if (next == points.end() ||
        (next != points.begin() && at.x() - (next - 1)->x() < next->x() - at.x()))
        --next;
    return tip(line, static_cast<int>(next - points.begin()));
}

void ProfitChart::showTip(int line, QPointF at, bool entered) {
    if (entered)
        QToolTip::showText(QCursor::pos(), tipNear(line, at), this);
    else
        QToolTip::hideText();
}

void ProfitChart::wheelEvent(QWheelEvent* event) {
    m_chart->zoom(event->angleDelta().y() > 0 ? 1.25 : 0.8);
    event->accept();
}

void ProfitChart::mousePressEvent(QMouseEvent* event) {
    m_pressedAt = event->pos();
    m_rangeAtPress = QRectF(QPointF(m_x->min(), m_y->min()), QPointF(m_x->max(), m_y->max()));
    QChartView::mousePressEvent(event);
}

// A click is no rubber band: whatever the view made of it, the range stays as it was.
void ProfitChart::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = event->button() == Qt::LeftButton &&
                       (event->pos() - m_pressedAt).manhattanLength() < kLeastDrag;
    QChartView::mouseReleaseEvent(event);
    if (!click) return;
    const QRectF was = m_rangeAtPress;
    showRange(was.left(), was.right(), was.top(), was.bottom());
}

// A double click shows every point again; the release that follows it is a click.
void ProfitChart::mouseDoubleClickEvent(QMouseEvent* event) {
    resetZoom();
    m_pressedAt = event->pos();
    m_rangeAtPress = QRectF(QPointF(m_x->min(), m_y->min()), QPointF(m_x->max(), m_y->max()));
    event->accept();
}

}  // namespace brennix::gui
