/*
 * Puts one mode table in a group box as a report view on a TextTableModel, with two link labels
 * and a right-click menu. The menu's commands reach the table, the prompter, config.ini or the
 * board through ModePanelHost. Row selection, double-click and, for script tables, header clicks
 * go straight to the table. The table's signals refresh the model. The board commands do nothing
 * while the host's board function is unset or returns null.
 */
#include "ModeTablePanel.h"

#include "Prompter.h"
#include "TextTableModel.h"
#include "engine/Engine.h"
#include "core/IniFile.h"
#include "core/Text.h"
#include "modes/ModeTable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace brennix::gui {

// The "#" target only exists to fire linkActivated. The object name is the label's text so it can
// be found by name. Because the connection's context is the label, the action ends with the label.
QLabel* makeLinkLabel(const QString& text, std::function<void()> action, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(text), parent);
    label->setObjectName(text);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    QObject::connect(label, &QLabel::linkActivated, label, [action] { action(); });
    return label;
}

ModeTablePanel::ModeTablePanel(ModeTable& table, ModePanelHost host, QWidget* parent)
    : QGroupBox(QString::fromStdString(table.caption()), parent),
      m_table(table),
      m_host(std::move(host)),
      m_view(new QTableView(this)),
      m_model(new TextTableModel(table, this)) {
    // Ticking a box in the view sets the same row's tick in the table.
    m_model->setTickSetter([this](int row, bool on) { m_table.setTicked(row, on); });
    setUpReportView(m_view, m_model);
    m_view->setObjectName(QString::fromStdString(table.caption()));

    auto* labels = new QHBoxLayout;
    labels->addStretch();
    labels->addWidget(makeLinkLabel(
        QStringLiteral("全选"), [this] { selectAll(); }, this));
    labels->addWidget(makeLinkLabel(
        QStringLiteral("批量设置任务参数"), [this] { setTasksForAll(); }, this));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    layout->addLayout(labels);
    layout->addWidget(m_view);

    connect(m_view, &QTableView::customContextMenuRequested, this, &ModeTablePanel::onContextMenu);
    // This keeps the table's selected row in step with the view's current row, and the menu
    // commands act on that row.
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& index) { m_table.selectRow(index.row()); });
    connect(m_view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // Without a board, a double-click does nothing.
        if (BoardActions* board = m_host.board ? m_host.board() : nullptr)
            m_table.activateRow(index.row(), *board);
    });
    // Only script tables sort when a header is clicked.
    if (table.kind() == ModeTableKind::Scripts) {
        connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this](int column) { m_table.sortByColumn(column); });
    }
    m_subscriptions.push_back(m_table.cellsChanged.connect([this] { m_model->refresh(); }));
    // After a reset, every row from 0 to rowCount - 1 is reported as changed, as well as
    // refreshed.
    m_subscriptions.push_back(m_table.rowsReset.connect([this] {
        m_model->refresh();
        m_model->rowsChanged(0, m_model->rowCount() - 1);
    }));
}

void ModeTablePanel::selectAll() { m_table.selectAll(); }

// A cancelled or blank answer gives nullopt; otherwise readWhole turns the text into the integer.
std::optional<long long> ModeTablePanel::askTask(const char* prompt) {
    auto answer = m_host.prompter().ask("任务设置", prompt, "", InputKind::Integer);
    if (!answer || trimmed(*answer).empty()) return std::nullopt;
    return readWhole(*answer);
}

void ModeTablePanel::setTasksForAll() {
    // Both prompts are always asked, even if the first is cancelled. Either value may reach the
    // table empty.
    const auto win = askTask("请设置连胜任务整数");
    const auto loss = askTask("请设置连败任务整数");
    m_table.setTaskAll(win, loss);
}

void ModeTablePanel::setTaskForSelected() {
    const auto win = askTask("请设置连胜任务整数");
    const auto loss = askTask("请设置连败任务整数");
    m_table.setTask(m_table.selectedRow(), win, loss);
}

// "冷3余" .. "冷7余": the depth of the cold-remainder search, written to config.ini at once.
void ModeTablePanel::setColdRemainder(int modulus) {
    // For modulus 5 the key is "lys5" and the prompt is "设置5余冷余数倒数位数". The current value comes
    // back as the prompt's default.
    const std::string key = "lys" + std::to_string(modulus);
    const std::string prompt = "设置" + std::to_string(modulus) + "余冷余数倒数位数";
    auto answer = m_host.prompter().ask("设置", prompt, m_host.engine->readSettingNow(key),
                                        InputKind::Integer);
    if (!answer) return;  // a cancelled prompt leaves the key as it was
    // Any answer that is not cancelled is written trimmed, including an empty one.
    writeIniValue(m_host.engine->configPath(), kSettingSection, key, trimmed(*answer));
}

void ModeTablePanel::writeToBoard() {
    if (BoardActions* board = m_host.board ? m_host.board() : nullptr)
        m_table.writeSelectedToBoard(*board);
}

void ModeTablePanel::addToBoard() {
    if (BoardActions* board = m_host.board ? m_host.board() : nullptr)
        m_table.addSelectedToBoard(*board);
}

void ModeTablePanel::reportUnion() { unionOfSelected(m_table, m_host.engine->log()); }

void ModeTablePanel::reportConcurrentMisses() {
    // The report needs the system table. The script table may be null and is passed on as such.
    // The log page is shown before the report is written.
    const ModeTable* system = m_host.system ? m_host.system() : nullptr;
    if (!system) return;
    const ModeTable* scripts = m_host.scripts ? m_host.scripts() : nullptr;
    if (m_host.showLog) m_host.showLog();
    concurrentMisses(*system, scripts, m_host.engine->history(), m_host.engine->log());
}

void ModeTablePanel::reportYield() {
    yieldOf(m_table, m_host.engine->log());
    // Unlike the miss report, the yield report is written first and the log page is shown after
    // it.
    if (m_host.showLog) m_host.showLog();
}

QMenu* ModeTablePanel::buildContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->addAction(QStringLiteral("将号码写入投注框"), this, &ModeTablePanel::writeToBoard);
    menu->addAction(QStringLiteral("将号码累加写入投注框"), this, &ModeTablePanel::addToBoard);
    menu->addAction(QStringLiteral("设置胜负任务"), this, &ModeTablePanel::setTaskForSelected);
    menu->addSeparator();
    menu->addAction(QStringLiteral("计算所有选中模式并集"), this, &ModeTablePanel::reportUnion);
    menu->addAction(QStringLiteral("计算所有选中模式同时出错的期号"), this,
                    &ModeTablePanel::reportConcurrentMisses);
    menu->addSeparator();
    menu->addAction(QStringLiteral("计算选中模式的收益率"), this, &ModeTablePanel::reportYield);
    menu->addSeparator();
    QMenu* cold = menu->addMenu(QStringLiteral("设置冷余数"));
    // One entry for each modulus from 3 to 7, each asking for its own key.
    for (int m = 3; m <= 7; ++m)
        cold->addAction(QStringLiteral("冷%1余").arg(m), this, [this, m] { setColdRemainder(m); });
    return menu;
}

void ModeTablePanel::onContextMenu(const QPoint& pos) {
    const QModelIndex index = m_view->indexAt(pos);
    // A right-click on a row selects it first, so the menu acts on that row. A click on empty
    // space keeps the earlier selection.
    if (index.isValid()) m_table.selectRow(index.row());
    QMenu* menu = buildContextMenu(this);
    // The menu is built fresh on each right-click and deleted when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->viewport()->mapToGlobal(pos));
}

}  // namespace brennix::gui
