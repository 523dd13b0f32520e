/*
 * Shows the engine's AdvancedCheck in a table view through a TextTableModel. Ticks made in the
 * model are written back with setTicked, header clicks go to headerClicked, and each cellsChanged
 * signal makes the model refresh. A double click opens a file dialog in the script folder and
 * assigns the picked script to that row.
 */
#include "AdvancedPage.h"

#include "Prompter.h"
#include "TextTableModel.h"
#include "engine/Engine.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace brennix::gui {

AdvancedPage::AdvancedPage(Engine& engine, std::function<Prompter&()> prompter, QWidget* parent)
    : QWidget(parent),
      m_engine(engine),
      m_prompter(std::move(prompter)),
      m_view(new QTableView),
      m_model(new TextTableModel(engine.advancedCheck(), this)) {
    AdvancedCheck& check = engine.advancedCheck();
    // The setter captures the check by reference, so the engine's AdvancedCheck must outlive the
    // model.
    m_model->setTickSetter([&check](int row, bool on) { check.setTicked(row, on); });
    setUpReportView(m_view, m_model);
    m_view->setObjectName(QStringLiteral("超级列表框4"));
    // Header sections must be clickable for sectionClicked to fire.
    m_view->horizontalHeader()->setSectionsClickable(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_view);
    connect(m_view->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { m_engine.advancedCheck().headerClicked(column); });
    connect(m_view, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { pickScript(index.row()); });
    m_subscriptions.push_back(check.cellsChanged.connect([this] { m_model->refresh(); }));
}

// The chosen file's name without ".ini" becomes the row's script; a file outside the
// script folder, or a closed dialog, leaves the row as it was.
void AdvancedPage::pickScript(int row) {
    const std::filesystem::path folder = m_engine.scriptStore().folder();
    const std::string picked =
        m_prompter().openFile("", folder.string(), "Tavlo脚本文件(*.ini);;所有文件(*)");
    if (picked.empty()) return;
    if (auto name = scriptNameOfPickedFile(folder, std::filesystem::u8path(picked)))
        m_engine.assignAdvancedScript(row, *name);
}

}  // namespace brennix::gui
