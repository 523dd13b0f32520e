#pragma once
// The page "高级对号": the 28-row advanced number check. A click on the header "号码"
// ticks every row; a double click picks the row's script from the script folder.

#include "core/Signal.h"

#include <QWidget>

#include <functional>
#include <vector>

class QTableView;

namespace brennix {
class Engine;
}

namespace brennix::gui {

class Prompter;
class TextTableModel;

class AdvancedPage : public QWidget {
    Q_OBJECT
  public:
    AdvancedPage(Engine& engine, std::function<Prompter&()> prompter, QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }
    // A double click on a row: the open-file dialog in the script folder.
    void pickScript(int row);

  private:
    Engine& m_engine;
    std::function<Prompter&()> m_prompter;
    QTableView* m_view;
    TextTableModel* m_model;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace brennix::gui
