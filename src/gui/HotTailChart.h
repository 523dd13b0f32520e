#pragma once
// "百期热尾分析图": a bar chart of the tails of the 100 newest sums, drawn once when the
// window is created onto a 600 x 300 surface that keeps the picture.

#include "analysis/HotTail.h"

#include <QDialog>
#include <QPixmap>

namespace brennix {
class DrawHistory;
}

namespace brennix::gui {

class HotTailChart : public QDialog {
    Q_OBJECT
  public:
    explicit HotTailChart(const analysis::TailCounts& counts, QWidget* parent = nullptr);

    // "百期热尾分析": with fewer than 100 draws shows "数据量不足100期" (title "提示") and
    // returns nullptr; otherwise opens the chart (not modal, deleted on close).
    static HotTailChart* open(const DrawHistory& history, QWidget* parent);

    const QPixmap& surface() const { return m_surface; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap m_surface;
};

// Draws the chart's lines and texts onto a 600 x 300 picture.
QPixmap drawHotTailSurface(const analysis::ChartPicture& picture, const QColor& background,
                           const QColor& text, const QFont& font);

}  // namespace brennix::gui
