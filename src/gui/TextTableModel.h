#pragma once
// One Qt model over any core TextTable: headers, widths, check boxes and cell texts.
// The core table changes first and then says so; the model keeps its own row count so
// that it can announce exact insertions to the views.

#include "core/TextTable.h"

#include <QAbstractTableModel>

#include <functional>

class QTableView;

namespace brennix::gui {

class TextTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Role {
        CellTextRole = Qt::UserRole + 1,  // the core cell text as a QString
        NumberRole,                       // the cell read as a number (empty = 0)
    };
    // Whether a row's tick may be changed, and how.
    using TickSetter = std::function<void(int row, bool ticked)>;
    // An icon (or other decoration) for a cell; an invalid QVariant for none. A decorated
    // cell shows no text.
    using Decoration = std::function<QVariant(int row, int column)>;

    explicit TextTableModel(const TextTable& table, QObject* parent = nullptr);

    void setTickSetter(TickSetter setter) { m_setTick = std::move(setter); }
    void setDecoration(Decoration decoration) { m_decoration = std::move(decoration); }
    const TextTable& table() const { return m_table; }

    // The core table inserted rows first..last at the top.
    void rowsInsertedAtTop(int first, int last);
    // Rows first..last changed in place.
    void rowsChanged(int first, int last);
    // Anything may have changed (rows added or removed anywhere).
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  private:
    const TextTable& m_table;
    TickSetter m_setTick;
    Decoration m_decoration;
    int m_rows = 0;
};

// A report-list view over the model: the table's column widths, one line per row of fixed
// height (so long tables cost nothing per row), whole-row selection.
void setUpReportView(QTableView* view, TextTableModel* model);

// A fixed list shown whole: the view's height fits the header and every row.
void fitAllRows(QTableView* view);

}  // namespace brennix::gui
