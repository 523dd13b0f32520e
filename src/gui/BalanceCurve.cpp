#include "BalanceCurve.h"

#include "core/Text.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace brennix::gui {
namespace {

struct DrawdownSpan {
    std::size_t peak = 0, trough = 0;
};

// The deepest fall: the peak before it and the lowest point after that peak.
DrawdownSpan deepestFall(const std::vector<double>& values) {
    DrawdownSpan best, current;
    double deepest = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (values[i] > values[current.peak]) current.peak = i;
        if (values[current.peak] - values[i] > deepest) {
            deepest = values[current.peak] - values[i];
            best = {current.peak, i};
        }
    }
    return best;
}

}  // namespace

BalanceCurve::BalanceCurve(QWidget* parent) : QWidget(parent) {
    setMinimumSize(320, 160);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void BalanceCurve::setRounds(std::vector<BacktestRound> rounds, double startBalance, bool stopped) {
    m_rounds = std::move(rounds);
    m_start = startBalance;
    m_stopped = stopped;
    update();
}

void BalanceCurve::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(70, 12, -12, -24);
    painter.setPen(Qt::gray);
    painter.drawRect(area);
    if (m_rounds.empty()) {
        painter.drawText(area, Qt::AlignCenter, QStringLiteral("没有回测数据"));
        return;
    }
    std::vector<double> values{m_start};
    for (const auto& r : m_rounds) values.push_back(r.balance);
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double span = std::max(1.0, *high - *low);
    auto point = [&](std::size_t i) {
        const double x = area.left() + area.width() * static_cast<double>(i) /
                                           static_cast<double>(std::max<std::size_t>(1, values.size() - 1));
        const double y = area.bottom() - area.height() * (values[i] - *low) / span;
        return QPointF(x, y);
    };
    // The start balance as a dashed line, the curve over it.
    painter.setPen(QPen(Qt::darkGray, 1, Qt::DashLine));
    const double startY = point(0).y();
    painter.drawLine(QPointF(area.left(), startY), QPointF(area.right(), startY));
    QPainterPath path(point(0));
    for (std::size_t i = 1; i < values.size(); ++i) path.lineTo(point(i));
    painter.setPen(QPen(QColor(0, 90, 200), 1.5));
    painter.drawPath(path);

    const DrawdownSpan fall = deepestFall(values);
    if (fall.trough > fall.peak) {
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(point(fall.peak), point(fall.trough));
        painter.drawEllipse(point(fall.trough), 3, 3);
    }
    painter.setPen(QPen(QColor(0, 150, 0), 2));
    painter.drawEllipse(point(static_cast<std::size_t>(high - values.begin())), 4, 4);
    if (m_stopped) {
        painter.setPen(QPen(Qt::black, 2));
        const QPointF end = point(values.size() - 1);
        painter.drawLine(end + QPointF(-5, -5), end + QPointF(5, 5));
        painter.drawLine(end + QPointF(-5, 5), end + QPointF(5, -5));
    }
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, area.top() - 6, 66, 14), Qt::AlignRight,
                     QString::fromStdString(formatNumber(*high)));
    painter.drawText(QRectF(0, area.bottom() - 8, 66, 14), Qt::AlignRight,
                     QString::fromStdString(formatNumber(*low)));
    painter.drawText(QRectF(area.left(), area.bottom() + 4, area.width(), 16), Qt::AlignRight,
                     QStringLiteral("%1 局").arg(m_rounds.size()));
}

}  // namespace brennix::gui
