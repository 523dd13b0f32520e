#pragma once
// A mode table (system modes, removal modes or scripts) in its group box, with the labels
// "全选" and "批量设置任务参数", the context menu, double-click and (scripts) header sort.

#include "core/Signal.h"

#include <QGroupBox>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QTableView;

namespace brennix {
class BoardActions;
class Engine;
class ModeTable;
}  // namespace brennix

namespace brennix::gui {

class Prompter;
class TextTableModel;

// What a panel needs from the window around it.
struct ModePanelHost {
    Engine* engine = nullptr;
    std::function<Prompter&()> prompter;
    std::function<BoardActions*()> board;       // null while no board exists
    std::function<const ModeTable*()> system;   // for the concurrent-miss report
    std::function<const ModeTable*()> scripts;  // null when there is no script table
    std::function<void()> showLog;              // switch to the message-log page
};

class ModeTablePanel : public QGroupBox {
    Q_OBJECT
  public:
    ModeTablePanel(ModeTable& table, ModePanelHost host, QWidget* parent = nullptr);

    ModeTable& table() { return m_table; }
    QTableView* view() const { return m_view; }
    TextTableModel* model() const { return m_model; }

    // The commands, callable from tests as from the menu.
    void selectAll();
    void setTasksForAll();
    void setTaskForSelected();
    void setColdRemainder(int modulus);
    void writeToBoard();
    void addToBoard();
    void reportUnion();
    void reportConcurrentMisses();
    void reportYield();
    // The context menu with its entries in order ("-" separators included).
    QMenu* buildContextMenu(QWidget* parent);

  private:
    std::optional<long long> askTask(const char* prompt);
    void onContextMenu(const QPoint& pos);

    ModeTable& m_table;
    ModePanelHost m_host;
    QTableView* m_view;
    TextTableModel* m_model;
    std::vector<Subscription> m_subscriptions;
};

// A label that acts like a link button (the "全选" and "批量设置任务参数" labels).
QLabel* makeLinkLabel(const QString& text, std::function<void()> action, QWidget* parent);

}  // namespace brennix::gui
