#pragma once
// The odds grid of "赔率统计分析" as a Qt model: the cell texts, each cell's mark as its
// background and its text colour, the header centred.

#include "TextTableModel.h"
#include "analysis/OddsGrid.h"
#include "core/Signal.h"

#include <QColor>

#include <vector>

namespace brennix::gui {

// A Windows colour value (blue x 65536 + green x 256 + red) as a QColor.
QColor windowsColour(int value);

class OddsGridModel : public TextTableModel {
    Q_OBJECT
  public:
    explicit OddsGridModel(OddsGrid& grid, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const OddsGrid& m_grid;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace brennix::gui
