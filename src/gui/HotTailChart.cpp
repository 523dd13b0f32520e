/*
 * Turns a ChartPicture from analysis::hotTailPicture into a pixmap once, when the dialog is
 * created, and repaints only by copying that pixmap. open is the entry point: it asks
 * analysis::hotTailCounts for the counts, shows a notice instead of a chart when none come back,
 * and otherwise creates a dialog that deletes itself on close.
 */
#include "HotTailChart.h"

#include "core/DrawHistory.h"

#include <QMessageBox>
#include <QPainter>

namespace brennix::gui {
namespace {

// Reads the value as a Windows COLORREF, red in the low byte and blue in the third. For example,
// 0x0000FF gives red 255, green 0, blue 0.
QColor fromWindowsColour(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}  // namespace

QPixmap drawHotTailSurface(const analysis::ChartPicture& picture, const QColor& background,
                           const QColor& text, const QFont& font) {
    QPixmap surface(analysis::kChartWidth, analysis::kChartHeight);
    surface.fill(background);
    QPainter painter(&surface);
    painter.setFont(font);
    // Each line gets its own one-pixel pen in its own colour. Bars are drawn first, then the
    // labels, then the grid, so the grid lines lie over both.
    auto drawLines = [&](const std::vector<analysis::ChartLine>& lines) {
        for (const analysis::ChartLine& line : lines) {
            painter.setPen(QPen(fromWindowsColour(line.colour), 1));
            painter.drawLine(line.x1, line.y1, line.x2, line.y2);
        }
    };
    drawLines(picture.bars);
    painter.setPen(text);
    // Each label is placed top-left in an 80 x 20 box whose corner is the label's x and y.
    for (const analysis::ChartText& label : picture.texts)
        painter.drawText(QRect(label.x, label.y, 80, 20), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(label.text));
    drawLines(picture.grid);
    return surface;
}

HotTailChart::HotTailChart(const analysis::TailCounts& counts, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("百期热尾分析图"));
    setModal(false);
    setFixedSize(600, 335);
    // The colours and font are taken from the palette and font at construction time. A later
    // palette or font change does not redraw the picture.
    m_surface =
        drawHotTailSurface(analysis::hotTailPicture(counts), palette().color(QPalette::Window),
                           palette().color(QPalette::WindowText), font());
}

HotTailChart* HotTailChart::open(const DrawHistory& history, QWidget* parent) {
    const auto counts = analysis::hotTailCounts(history);
    if (!counts) {
        QMessageBox::information(parent, QStringLiteral("提示"), QStringLiteral("数据量不足100期"));
        return nullptr;
    }
    auto* chart = new HotTailChart(*counts, parent);
    // The dialog frees itself when closed, so the returned pointer is only usable while the window
    // is open.
    chart->setAttribute(Qt::WA_DeleteOnClose);
    chart->show();
    return chart;
}

void HotTailChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_surface);
}

}  // namespace brennix::gui
