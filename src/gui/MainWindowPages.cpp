// The pages of the main window that show the core's tables.

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "AutoBetPage.h"
#include "BetBoardPanel.h"
#include "BettingListsPanel.h"
#include "MainWindow.h"
#include "ModeTablePanel.h"
#include "Prompter.h"

namespace brennix::gui {

ModePanelHost MainWindow::modePanelHost() {
    ModePanelHost host;
    host.engine = m_engine.get();
    host.prompter = [this]() -> Prompter& { return *m_prompter; };
    host.board = [this]() -> BoardActions* { return &m_engine->board(); };
    host.system = [this]() -> const ModeTable* { return &m_engine->systemModes(); };
    host.scripts = []() -> const ModeTable* { return nullptr; };
    host.showLog = [this] { m_tabs->setCurrentIndex(LogTab); };
    return host;
}

QWidget* MainWindow::buildOddsPage() {
    auto* label = new QLabel(QStringLiteral("赔率统计分析(赔率统计功能尚未提供)"));
    label->setObjectName(QStringLiteral("赔率统计分析"));
    label->setEnabled(false);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// "手动投注": the bet board, and beside it the system modes above the removal modes.
QWidget* MainWindow::buildBoardPage() {
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(4, 4, 4, 4);
    m_boardPanel = new BetBoardPanel(m_engine->board(), m_engine->boardButtons());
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
    auto* label = new QLabel(QStringLiteral("高级对号(对号表尚未提供)"));
    label->setObjectName(QStringLiteral("高级对号"));
    label->setEnabled(false);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void MainWindow::saveScreenshots(const QString& folder) {
    QDir().mkpath(folder);
    const char* names[] = {"log", "chart", "odds", "board", "autobet", "advanced"};
    for (int tab = 0; tab < 6; ++tab) {
        m_tabs->setCurrentIndex(tab);
        grab().save(folder + QStringLiteral("/") + QString::fromLatin1(names[tab]) +
                    QStringLiteral(".png"));
    }
}

}  // namespace brennix::gui
