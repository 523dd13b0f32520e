/*
 * Adds colours to the odds grid on top of TextTableModel's text. For background and foreground
 * roles, a cell in column c takes the grid cell at c - 1. Column 0 and all other roles fall back
 * to the base model. A new grid row is announced as inserted at the top; a changed row is
 * refreshed on its own.
 */
#include "OddsGridModel.h"

namespace brennix::gui {

// 0x0000FF gives red 255, green 0, blue 0.
QColor windowsColour(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

OddsGridModel::OddsGridModel(OddsGrid& grid, QObject* parent)
    : TextTableModel(grid, parent), m_grid(grid) {
    m_subscriptions.push_back(grid.rowInserted.connect([this] { rowsInsertedAtTop(0, 0); }));
    m_subscriptions.push_back(grid.rowChanged.connect([this](int row) { rowsChanged(row, row); }));
}

QVariant OddsGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_grid.rowCount() || index.column() == 0 ||
        (role != Qt::BackgroundRole && role != Qt::ForegroundRole))
        return TextTableModel::data(index, role);
    const OddsCell& cell =
        m_grid.row(index.row()).cells[static_cast<std::size_t>(index.column() - 1)];
    const int colour = role == Qt::BackgroundRole ? cell.mark : cell.textColour;
    // kNone gives an empty QVariant, so the view keeps its default colour.
    return colour == oddsmark::kNone ? QVariant() : QVariant(windowsColour(colour));
}

QVariant OddsGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return TextTableModel::headerData(section, orientation, role);
}

}  // namespace brennix::gui
