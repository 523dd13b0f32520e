#pragma once
// The lists that steer automatic betting on the page "挂机设置": the bet methods, the
// auxiliary tasks (right click configures a row) and the round parameters with the menu
// "参数右键".

#include "core/Signal.h"

#include <QWidget>

#include <functional>
#include <vector>

class QMenu;
class QTableView;

namespace brennix {
class Engine;
class TickedList;
struct ConfigPrompt;
}  // namespace brennix

namespace brennix::gui {

class Prompter;
class TextTableModel;

class BettingListsPanel : public QWidget {
    Q_OBJECT
  public:
    BettingListsPanel(Engine& engine, std::function<Prompter&()> prompter,
                      QWidget* parent = nullptr);

    QTableView* methodsView() const { return m_methodsView; }
    QTableView* auxView() const { return m_auxView; }
    QTableView* parametersView() const { return m_parametersView; }

    // The commands behind the right mouse button, callable from tests.
    void configureMethodRow(int row);
    void configureAuxRow(int row);
    QMenu* buildMultiplierMenu(QWidget* parent);  // "参数右键"

  private:
    QWidget* wrap(const QString& caption, QTableView* view);
    void askConfig(TickedList& list, int row, const std::vector<ConfigPrompt>& prompts);

    Engine& m_engine;
    std::function<Prompter&()> m_prompter;
    QTableView* m_methodsView;
    QTableView* m_auxView;
    QTableView* m_parametersView;
    TextTableModel* m_methodsModel;
    TextTableModel* m_auxModel;
    TextTableModel* m_parametersModel;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace brennix::gui
