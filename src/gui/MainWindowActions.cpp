// The main window's menus, the login and history load, and the round cycle's timers.

#include "DoublingCalculator.h"
#include "LoginBar.h"
#include "HotTailChart.h"
#include "MainWindow.h"
#include "TrayIcon.h"
#include "OutsideView.h"
#include "ProfitCalculator.h"
#include "Prompter.h"
#include "SearchWindow.h"
#include "TextTableModel.h"
#include "analysis/HotTail.h"
#include "core/IniFile.h"
#include "platform/Process.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <filesystem>

namespace brennix::gui {

void MainWindow::buildMenus() {
    m_gameMenu = menuBar()->addMenu(QStringLiteral("(&C)选择游戏"));
    buildGameMenu(m_gameMenu);
    buildToolsMenu(menuBar()->addMenu(QStringLiteral("(&T)工具插件")));
    m_outside->addReliefMenu(menuBar());
    QMenu* hide = menuBar()->addMenu(QStringLiteral("(&H)隐藏"));
    hide->addAction(QStringLiteral("Shift+Z或HOME键(隐藏程序)"), this,
                    &MainWindow::toggleVisibility);
}

void MainWindow::buildGameMenu(QMenu* menu) {
    menu->addAction(QString::fromUtf8(kServerFileItem), this, &MainWindow::openServerFile);
    menu->addSeparator();
    menu->addAction(QString::fromUtf8(kTestGameItem), this, &MainWindow::chooseTestGame);
    menu->addSeparator();
    QMenu* subMenu = nullptr;
    std::string subTitle;
    for (const GameChoice& game : gameCatalogue()) {
        QMenu* target = menu;
        if (!game.subMenu.empty()) {
            if (!subMenu || subTitle != game.subMenu) {
                subMenu = menu->addMenu(QString::fromStdString(game.subMenu));
                subTitle = game.subMenu;
            }
            target = subMenu;
        }
        target->addAction(QString::fromStdString(game.item), this,
                          [this, &game] { chooseSiteGame(game); });
    }
    menu->addSeparator();
    menu->addAction(QString::fromUtf8(kServerFileItem2), this, &MainWindow::openServerFile);
}

// A game given on the command line: the test game's item, or the first item of the GameId.
bool MainWindow::chooseGameById(const QString& gameId) {
    const std::string id = gameId.toStdString();
    if (id == kTestGameId) return chooseGame(QString::fromUtf8(kTestGameItem));
    for (const GameChoice& game : gameCatalogue())
        if (game.gameId == id) return chooseGame(QString::fromStdString(game.item));
    return false;
}

bool MainWindow::chooseGame(const QString& itemText) {
    std::vector<QMenu*> menus{m_gameMenu};
    while (!menus.empty()) {
        QMenu* menu = menus.back();
        menus.pop_back();
        for (QAction* action : menu->actions()) {
            if (action->menu())
                menus.push_back(action->menu());
            else if (action->text() == itemText) {
                action->trigger();
                return true;
            }
        }
    }
    return false;
}

// sever.ini beside the program, opened in the user's text editor; a missing file is
// created with the nine sections so there is something to fill in.
void MainWindow::openServerFile() {
    const std::filesystem::path file = m_engine->programDir() / "sever.ini";
    if (!std::filesystem::exists(file)) {
        IniFile ini(file);
        for (const char* section : {"pc蛋蛋", "蹦蹦网", "魔豆皮", "得胜28", "豆玩28", "聚享游",
                                    "快乐赚", "天天钻", "比特吧97游"})
            ini.set(section, "sever", "");
        ini.save();
    }
    openInEditorOrSayWhere(*m_prompter, file);
}

// "登陆": the test game logs in at once; a site logs in and downloads its history on
// workers while the window goes on.
void MainWindow::login() {
    if (m_engine->gameId().empty()) {
        m_prompter->inform("提示", "请先在(C)选择游戏菜单中选择游戏");
        return;
    }
    if (!m_engine->isTestGame()) {
        loginToSite();
        return;
    }
    m_engine->statusBar().setAccount(m_loginBar->account()->text().toStdString());
    m_topBars->setCurrentIndex(1);  // the countdown bar replaces the login bar
    loadHistory([this] { m_engine->loginTestGame(); });
}

// loadHistory with the progress panel; the model is reset once at the end rather than
// told about every inserted row.
void MainWindow::loadHistory(const std::function<void()>& load) {
    m_progressBar->setValue(0);
    m_progressPanel->show();
    m_loadingHistory = true;
    load();
    m_loadingHistory = false;
    m_historyModel->refresh();
    m_progressPanel->hide();
    startRoundTimers();
}

void MainWindow::startRoundTimers() {
    m_countdownTimer->start();
    if (!m_engine->isTestGame()) m_pollTimer->start();
}

// While a history load paints the window between its items, the round waits for it.
void MainWindow::countdownTick() {
    if (!m_loadingHistory) m_engine->roundCycle().countdownTick();
    if (m_tray->isShown()) m_tray->refresh();
}

void MainWindow::pollTick() {
    if (!m_loadingHistory) m_engine->roundCycle().pollTick();
}

void MainWindow::buildChartMenu(QMenu* menu) {
    menu->addAction(QStringLiteral("百期热尾分析"), this, &MainWindow::openHotTailChart);
    menu->addAction(QStringLiteral("算法搜索"), this, &MainWindow::openSearchWindow);
    menu->addAction(QStringLiteral("导出CSV"), this, &MainWindow::exportHistoryCsv);
}

// "百期热尾分析": not modal; too short a history only says so.
void MainWindow::openHotTailChart() {
    const auto counts = analysis::hotTailCounts(m_engine->history());
    if (!counts) {
        m_prompter->inform("提示", "数据量不足100期");
        return;
    }
    auto* chart = new HotTailChart(*counts, this);
    chart->setAttribute(Qt::WA_DeleteOnClose);
    chart->show();
}

// "算法搜索": one window, not modal, following the main window's countdown.
void MainWindow::openSearchWindow() {
    if (!m_searchWindow) {
        m_searchWindow = new SearchWindow(*m_engine, this);
        m_searchWindow->setCountdownSource([this] { return m_countdownLabel->text(); });
        m_searchWindow->setNotice([this](const QString& title, const QString& text) {
            m_prompter->inform(title.toStdString(), text.toStdString());
        });
    }
    m_searchWindow->show();
    m_searchWindow->raise();
}

void MainWindow::buildToolsMenu(QMenu* menu) {
    menu->addAction(QStringLiteral("翻倍计算    "), this, [this] {
        auto* calculator = new DoublingCalculator(this);
        calculator->setNotice([this](const QString& title, const QString& text) {
            m_prompter->inform(title.toStdString(), text.toStdString());
        });
        calculator->setAttribute(Qt::WA_DeleteOnClose);
        calculator->show();
    });
    menu->addAction(QStringLiteral("百分比盈利计算    "), this, [this] {
        auto* calculator = new ProfitCalculator(this);
        calculator->setAttribute(Qt::WA_DeleteOnClose);
        calculator->show();
    });
    menu->addAction(QStringLiteral("回测"), this, &MainWindow::openBacktestWindow);
}

}  // namespace brennix::gui
