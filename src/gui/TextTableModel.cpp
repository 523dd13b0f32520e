/*
 * Adapts a core TextTable to Qt's item-model interface by reading the table through a const
 * reference while keeping its own row count in m_rows. The owner first changes the table, then
 * reports the change through rowsInsertedAtTop, rowsChanged or refresh. Each of these compares
 * m_rows with the table and falls back to a full model reset when they disagree. Cell roles map
 * onto the table's text, tick and alignment queries, with optional callbacks for decorations and
 * tick changes. setUpReportView and fitAllRows configure a QTableView for this model.
 */
#include "TextTableModel.h"

#include "core/Text.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSize>
#include <QTableView>

namespace brennix::gui {

TextTableModel::TextTableModel(const TextTable& table, QObject* parent)
    : QAbstractTableModel(parent), m_table(table), m_rows(table.rowCount()) {}

// Qt requires begin/endInsertRows to bracket the count change, so views see exactly last - first +
// 1 new rows; inserting 0..2 adds 3. If the table grew by a different amount, refresh() then
// resets the model to resynchronise.
void TextTableModel::rowsInsertedAtTop(int first, int last) {
    if (last < first) return;
    beginInsertRows({}, first, last);
    m_rows += last - first + 1;
    endInsertRows();
    if (m_rows != m_table.rowCount()) refresh();
}

// A row count that no longer matches means rows were added or removed without notice, so a reset
// replaces the in-place notice; otherwise an empty range or an empty model emits nothing.
void TextTableModel::rowsChanged(int first, int last) {
    if (m_rows != m_table.rowCount()) return refresh();
    if (last < first || m_rows == 0) return;
    Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1));
}

// A changed row count forces a full reset because the model cannot tell where rows went; an
// unchanged count only repaints every cell.
void TextTableModel::refresh() {
    const int rows = m_table.rowCount();
    if (rows != m_rows) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    if (m_rows > 0) Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

int TextTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int TextTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_table.columnCount();
}

QVariant TextTableModel::data(const QModelIndex& index, int role) const {
    // Rows are checked against the table's live count, not m_rows, so a view still holding an old
    // index after an unannounced shrink gets an empty value instead of reading past the table.
    if (!index.isValid() || index.row() >= m_table.rowCount()) return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
            // A cell with a valid decoration returns no display text, so the icon stands alone,
            // while CellTextRole and the tooltip still give its text.
            if (m_decoration && m_decoration(row, column).isValid()) return {};
            return QString::fromStdString(m_table.cellText(row, column));
        case CellTextRole:
        case Qt::ToolTipRole:  // the whole text of a cell too narrow for it
            return QString::fromStdString(m_table.cellText(row, column));
        case NumberRole:
            return readNumber(m_table.cellText(row, column));
        case Qt::DecorationRole:
            return m_decoration ? m_decoration(row, column) : QVariant();
        case Qt::CheckStateRole:
            // Only column 0 of a table with ticks carries a check state; other cells return an
            // invalid QVariant, so no box is drawn.
            if (column != 0 || !m_table.hasTicks()) return {};
            return m_table.ticked(row) ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            if (m_table.rightAligned(column))
                return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant TextTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(m_table.headerText(section));
    if (role == Qt::SizeHintRole) return QSize(m_table.columnWidth(section), 20);
    return {};
}

Qt::ItemFlags TextTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // The check box becomes user-editable only when a TickSetter is installed; without one, ticks
    // are displayed read-only.
    if (index.column() == 0 && m_table.hasTicks() && m_setTick) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

bool TextTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || index.column() != 0 || !m_setTick) return false;
    // The model stores nothing itself: the setter changes the core data, and dataChanged makes the
    // view re-read the tick through data().
    m_setTick(index.row(), value.toInt() == Qt::Checked);
    Q_EMIT dataChanged(index, index);
    return true;
}

void setUpReportView(QTableView* view, TextTableModel* model) {
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->setShowGrid(false);
    view->setAlternatingRowColors(true);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(18);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setMinimumSectionSize(12);
    view->horizontalHeader()->setStretchLastSection(true);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    const TextTable& table = model->table();
    for (int c = 0; c < table.columnCount(); ++c) {
        int width = table.columnWidth(c);
        if (c == 0 && table.hasTicks()) width += 20;  // room for the check box
        view->setColumnWidth(c, width);
    }
}

}  // namespace brennix::gui

namespace brennix::gui {

// The height adds the header's hint, one default-height section per row, both frame edges and a
// horizontal scrollbar's hint; with the 18-pixel rows set by setUpReportView, 5 rows contribute 90
// pixels.
void fitAllRows(QTableView* view) {
    const int rows = view->model()->rowCount();
    const int height = view->horizontalHeader()->sizeHint().height() +
                       rows * view->verticalHeader()->defaultSectionSize() +
                       2 * view->frameWidth() + view->horizontalScrollBar()->sizeHint().height();
    view->setFixedHeight(height);
}

}  // namespace brennix::gui
