// The pages of the main window that show the core's tables.

#include "AdvancedPage.h"
#include "AutoBetPage.h"
#include "BetBoardPanel.h"
#include "BettingListsPanel.h"
#include "MainWindow.h"
#include "ModeTablePanel.h"
#include "OddsGridModel.h"
#include "OutsideView.h"
#include "Prompter.h"
#include "ScriptPanel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace brennix::gui {

namespace {

// Keeps every column of the odds grid as wide as its widest text (never narrower than the
// table's own width), the last one included, so no cell is cut to "165.…"; the widths
// follow every change of the grid.
void fitColumnsToContents(QTableView* view, TextTableModel* model) {
    view->horizontalHeader()->setStretchLastSection(false);
    auto fit = [view, model] {
        constexpr int kRowsMeasured = 500;  // the grid grows by one row an issue
        constexpr int kPadding = 12;        // the cell's margins and focus frame
        const QFontMetrics metrics = view->fontMetrics();
        const int rows = std::min(model->rowCount(), kRowsMeasured);
        for (int c = 0; c < model->columnCount(); ++c) {
            int width = model->table().columnWidth(c);
            for (int r = 0; r < rows; ++r) {
                const QString text = model->data(model->index(r, c), Qt::DisplayRole).toString();
                width = std::max(width, metrics.horizontalAdvance(text) + kPadding);
            }
            if (view->columnWidth(c) != width) view->setColumnWidth(c, width);
        }
    };
    QObject::connect(model, &QAbstractItemModel::dataChanged, view, fit);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view, fit);
    QObject::connect(model, &QAbstractItemModel::modelReset, view, fit);
}

}  // namespace

ModePanelHost MainWindow::modePanelHost() {
    ModePanelHost host;
    host.engine = m_engine.get();
    host.prompter = [this]() -> Prompter& { return *m_prompter; };
    host.board = [this]() -> BoardActions* { return &m_engine->board(); };
    host.system = [this]() -> const ModeTable* { return &m_engine->systemModes(); };
    host.scripts = [this]() -> const ModeTable* { return &m_engine->scriptTable(); };
    host.showLog = [this] { m_tabs->setCurrentIndex(LogTab); };
    return host;
}

// "赔率统计分析": the odds grid, newest issue on top, each cell coloured by its mark.
QWidget* MainWindow::buildOddsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("赔率统计分析"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* grid = new QTableView;
    grid->setObjectName(QStringLiteral("赔率表格"));
    setUpReportView(grid, m_outside->oddsModel());
    fitColumnsToContents(grid, m_outside->oddsModel());
    layout->addWidget(grid, 1);
    return page;
}

// "手动投注": the bet board, and beside it the system modes above the removal modes.
QWidget* MainWindow::buildBoardPage() {
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(4, 4, 4, 4);
    m_boardPanel = new BetBoardPanel(m_engine->board(), m_engine->boardButtons());
    m_boardPanel->setExpectedValueSource(
        [this] { return m_engine->autoBetting().boardExpectedValue(); });
    m_templatePanel = new TemplatePanel(*m_engine, [this]() -> Prompter& { return *m_prompter; });
    m_boardPanel->templateArea()->addWidget(m_templatePanel);
    row->addWidget(m_boardPanel, 0);
    auto* tables = new QSplitter(Qt::Vertical);
    m_systemPanel = new ModeTablePanel(m_engine->systemModes(), modePanelHost());
    m_removalPanel = new ModeTablePanel(m_engine->removalModes(), modePanelHost());
    tables->addWidget(m_systemPanel);
    tables->addWidget(m_removalPanel);
    row->addWidget(tables, 1);
    return page;
}

QWidget* MainWindow::buildAdvancedPage() {
    m_advancedPage = new AdvancedPage(*m_engine, [this]() -> Prompter& { return *m_prompter; });
    return m_advancedPage;
}

// "挂机设置": beside the settings, the betting lists; then the script group above the
// script table.
void MainWindow::buildAutoBetPage() {
    m_autoBetPage = new AutoBetPage(*m_engine);
    auto prompter = [this]() -> Prompter& { return *m_prompter; };
    m_listsPanel = new BettingListsPanel(*m_engine, prompter);
    m_autoBetPage->listsColumn()->addWidget(m_listsPanel);
    m_scriptPanel =
        new ScriptPanel(*m_engine, prompter, [this] { m_tabs->setCurrentIndex(LogTab); });
    m_scriptsPanel = new ModeTablePanel(m_engine->scriptTable(), modePanelHost());
    m_autoBetPage->scriptsColumn()->addWidget(m_scriptPanel, 2);
    m_autoBetPage->scriptsColumn()->addWidget(m_scriptsPanel, 3);
}

void MainWindow::saveScreenshots(const QString& folder) {
    QDir().mkpath(folder);

    const char* names[] = {"log", "chart", "odds", "board", "autobet", "advanced", "stats"};
    for (int tab = 0; tab < TabCount; ++tab) {
        m_tabs->setCurrentIndex(tab);
        QCoreApplication::processEvents();  // let the layout settle before the picture
        grab().save(folder + QStringLiteral("/") + QString::fromLatin1(names[tab]) +
                    QStringLiteral(".png"));
    }
}

}  // namespace brennix::gui
