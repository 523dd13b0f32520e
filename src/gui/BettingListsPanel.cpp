/*
 * Shows three table views over the engine's bet methods, auxiliary settings and round parameters,
 * each through a TextTableModel. Tick boxes in the first two tables write back to their lists, and
 * each list's row signal refreshes just that row of its model. Right clicks run configuration
 * prompts: a row's prompts for the first two tables, and a menu of multiplier commands for the
 * parameters. Prompts go through the Prompter returned by the callback at each ask.
 */
#include "BettingListsPanel.h"

#include "Prompter.h"
#include "TextTableModel.h"
#include "engine/Engine.h"

#include <QGroupBox>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace brennix::gui {

BettingListsPanel::BettingListsPanel(Engine& engine, std::function<Prompter&()> prompter,
                                     QWidget* parent)
    : QWidget(parent),
      m_engine(engine),
      m_prompter(std::move(prompter)),
      m_methodsView(new QTableView),
      m_auxView(new QTableView),
      m_parametersView(new QTableView),
      m_methodsModel(new TextTableModel(engine.betMethods(), this)),
      m_auxModel(new TextTableModel(engine.auxSettings(), this)),
      m_parametersModel(new TextTableModel(engine.roundParameters(), this)) {
    BetMethodList& methods = engine.betMethods();
    AuxSettingsList& aux = engine.auxSettings();
    // Checking a row in the view goes through the list's setTicked; the list then reports the
    // change through its rowChanged signal like any other change.
    m_methodsModel->setTickSetter([&methods](int row, bool on) { methods.setTicked(row, on); });
    m_auxModel->setTickSetter([&aux](int row, bool on) { aux.setTicked(row, on); });
    setUpReportView(m_methodsView, m_methodsModel);
    setUpReportView(m_auxView, m_auxModel);
    setUpReportView(m_parametersView, m_parametersModel);
    m_methodsView->setObjectName(QStringLiteral("投注方式列表"));
    m_auxView->setObjectName(QStringLiteral("超级列表框5"));
    m_parametersView->setObjectName(QStringLiteral("超级列表框1"));
    m_parametersView->setAlternatingRowColors(false);
    // Each view is sized to show every row.
    for (QTableView* view : {m_methodsView, m_auxView, m_parametersView}) fitAllRows(view);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(wrap(QStringLiteral("自动投注方式设置(群内有教程)"), m_methodsView));
    layout->addWidget(wrap(QStringLiteral("自动投注辅助设置(可多选,右键配置)"), m_auxView));
    layout->addWidget(wrap(QStringLiteral("参数"), m_parametersView));
    layout->addStretch();

    // A right click outside any row does nothing; on a row it runs that row's prompts.
    connect(m_methodsView, &QTableView::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex index = m_methodsView->indexAt(p);
        if (index.isValid()) configureMethodRow(index.row());
    });
    connect(m_auxView, &QTableView::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex index = m_auxView->indexAt(p);
        if (index.isValid()) configureAuxRow(index.row());
    });
    connect(m_parametersView, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& p) {
                QMenu* menu = buildMultiplierMenu(this);
                // The popup is not blocking, so the menu deletes itself when it closes.
                menu->setAttribute(Qt::WA_DeleteOnClose);
                menu->popup(m_parametersView->viewport()->mapToGlobal(p));
            });
    connect(m_parametersView, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double click on the multiplier row resets the multiplier; other rows ignore it.
        if (index.row() == param::Multiplier) m_engine.roundParameters().resetMultiplier();
    });

    // Each signal refreshes only the one changed row of its model.
    m_subscriptions.push_back(
        methods.rowChanged.connect([this](int r) { m_methodsModel->rowsChanged(r, r); }));
    m_subscriptions.push_back(
        aux.rowChanged.connect([this](int r) { m_auxModel->rowsChanged(r, r); }));
    m_subscriptions.push_back(engine.roundParameters().valueChanged.connect(
        [this](int r) { m_parametersModel->rowsChanged(r, r); }));
}

QWidget* BettingListsPanel::wrap(const QString& caption, QTableView* view) {
    auto* group = new QGroupBox(caption);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(view);
    return group;
}

// Each input box in turn; a cancelled box leaves its cell as it was.
void BettingListsPanel::askConfig(TickedList& list, int row,
                                  const std::vector<ConfigPrompt>& prompts) {
    // Prompts are asked in order and each answer is stored at once, so a cancel skips only that
    // cell and later prompts are still asked.
    for (const ConfigPrompt& prompt : prompts) {
        auto answer = m_prompter().ask(prompt.title, prompt.prompt, prompt.initialAnswer,
                                       prompt.numberOnly ? InputKind::Number : InputKind::Text);
        if (answer) list.setConfig(row, prompt.cell, *answer);
    }
}

void BettingListsPanel::configureMethodRow(int row) {
    askConfig(m_engine.betMethods(), row, m_engine.betMethods().configPrompts(row));
}

void BettingListsPanel::configureAuxRow(int row) {
    askConfig(m_engine.auxSettings(), row, m_engine.auxSettings().configPrompts(row));
}

QMenu* BettingListsPanel::buildMultiplierMenu(QWidget* parent) {
    auto* menu = new QMenu(QStringLiteral("参数右键"), parent);
    AutoBetting& betting = m_engine.autoBetting();
    // The menu is rebuilt on each right click, so check states come from AutoBetting as it stands.
    for (const MenuEntry& entry : betting.multiplierMenu()) {
        QAction* action = menu->addAction(QString::fromStdString(entry.text));
        action->setCheckable(entry.checkable);
        action->setChecked(entry.checked);
        // Text and prompt are copied into the lambda so it owns its own values after this loop.
        const std::string text = entry.text;
        const ConfigPrompt prompt = entry.prompt;
        connect(action, &QAction::triggered, this, [this, text, prompt](bool checked) {
            AutoBetting& b = m_engine.autoBetting();
            // The two checkable entries take the new check state at once and ask nothing.
            if (text == "使用自定义倍数") return b.setUseCustomMultipliers(checked);
            if (text == "使用自定义倍数胜后倒序") return b.setCustomReverseAfterWin(checked);
            auto answer = m_prompter().ask(prompt.title, prompt.prompt, prompt.initialAnswer,
                                           prompt.numberOnly ? InputKind::Number : InputKind::Text);
            // Any other entry asks first; a cancelled prompt changes nothing.
            if (!answer) return;
            if (text == "修改当前倍数") b.setCurrentMultiplier(*answer);
            if (text == "输入自定义倍数") b.setCustomMultipliers(*answer);
        });
    }
    return menu;
}

}  // namespace brennix::gui
