#include "ProfitChart.h"

#include <QChart>
#include <QCursor>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace brennix::gui {
namespace {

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
    setChart(m_chart);
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::RectangleRubberBand);
    setMinimumSize(320, 200);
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
    if (!m_chart->isZoomed()) rescale();  // a live point keeps the user's zoom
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

// The axes span every point with a little room; an empty chart shows its text instead.
void ProfitChart::rescale() {
    double left = 0, right = 1, low = 0, high = 0;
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
    if (right <= left) right = left + 1;
    const double room = std::max(1.0, (high - low) * 0.05);
    m_x->setRange(left, right);
    m_y->setRange(std::floor(low - room), std::ceil(high + room));
    m_chart->setTitle(any ? QString() : m_emptyText);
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

}  // namespace brennix::gui
