/*
 * Builds the main window around the Engine it owns. A stacked top bar switches between login and
 * countdown, tab buttons select pages in a second stack, and there are a progress panel, menus and
 * a status bar. Engine signals reach the widgets through Subscription objects kept in
 * m_subscriptions; these are connected before startUp, so start-up messages and loaded settings
 * already reach the views. The destructor removes the views, the script watcher, the outside view
 * and the site workers while the engine still exists. Closing asks about unsettled site bets
 * before the engine shuts down.
 */
#include "MainWindow.h"

#include "AutoBetPage.h"
#include "BetBoardPanel.h"
#include "BettingListsPanel.h"
#include "DesktopNotifier.h"
#include "GlobalHotKeys.h"
#include "LoginBar.h"
#include "MarkIcons.h"
#include "MessageLogView.h"
#include "OutsideView.h"
#include "ProfitStatsPage.h"
#include "Prompter.h"
#include "ScriptFolderWatcher.h"
#include "SearchWindow.h"
#include "SiteWorkerPool.h"
#include "SumAnnouncer.h"
#include "TextTableModel.h"
#include "TrayIcon.h"
#include "core/Paths.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace brennix::gui {
namespace {

// Button i selects page i of m_tabs, so this order must match the order in which the constructor
// adds the pages.
const char* const kTabCaptions[] = {"消息日志", "分析图",   "赔率分析", "手动投注",
                                    "挂机设置", "高级对号", "盈亏统计"};

}  // namespace

// The engine is made first from programDir(). Every later member and widget in the constructor
// reads from it.
MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      m_engine(std::make_unique<Engine>(programDir())),
      m_prompter(std::make_unique<DialogPrompter>(this)) {
    setWindowTitle(QStringLiteral("Brennix"));
    setWindowIcon(brennixIcon());
    setFont(chineseFont(9));
    // The log file follows the log from the first line on (the engine's start-up included).
    m_logFile = std::make_unique<RotatingLogFile>(m_engine->programDir() / kLogFileName);
    m_logFile->attach(m_engine->log());
    // A problem opening the log file is reported into the engine's log in red, so the user sees it
    // in the log view.
    if (!m_logFile->problem().empty()) m_engine->log().log(m_logFile->problem(), colour::kRed);
    m_notifier = std::make_unique<DesktopNotifier>(*m_engine);
    // The tray gets three actions: toggle the window, stop auto betting, and quit. Quit calls
    // close() first so that closeEvent runs.
    m_tray = new TrayIcon(*m_engine,
                          {[this] { toggleVisibility(); }, [this] { stopAutoBetting(); },
                           [this] {
                               close();
                               QApplication::quit();
                           }},
                          this);
    m_announcer = new SumAnnouncer(this);
    m_siteWorkers = new SiteWorkerPool(this);
    // The session uses this pool for its site jobs. The destructor detaches it again before
    // deleting the pool.
    m_engine->siteSession().setWorkers(m_siteWorkers);
    m_countdownTimer = new QTimer(this);
    m_countdownTimer->setObjectName(QStringLiteral("时钟倒计时"));
    // The countdown timer ticks every second and the poll timer every 8 seconds. Neither is
    // started here.
    m_countdownTimer->setInterval(1000);
    connect(m_countdownTimer, &QTimer::timeout, this, &MainWindow::countdownTick);
    m_pollTimer = new QTimer(this);
    m_pollTimer->setObjectName(QStringLiteral("时钟1"));
    m_pollTimer->setInterval(8000);
    connect(m_pollTimer, &QTimer::timeout, this, &MainWindow::pollTick);
    // OutsideView gets a function rather than the prompter itself, so a prompter later swapped in
    // by setPrompter is the one it uses.
    m_outside = new OutsideView(
        *m_engine, [this]() -> Prompter& { return *m_prompter; }, this);

    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(3);
    // Index 0 is the login bar and index 1 the countdown bar. loginBarShown relies on index 0.
    m_topBars = new QStackedWidget;
    m_topBars->addWidget(buildLoginBar());
    m_topBars->addWidget(buildCountdownBar());
    m_topBars->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout->addWidget(m_topBars);
    layout->addWidget(buildTabButtons());
    buildProgressPanel(central);
    layout->addWidget(m_progressPanel);

    m_tabs = new QStackedWidget;
    m_logView = new MessageLogView(m_engine->log());
    // The page must exist before its buttons are connected. Its option boxes are looked up by
    // object name, and findChild gives nullptr if a name differs.
    buildAutoBetPage();
    connect(m_autoBetPage->startButton(), &QPushButton::clicked, this,
            &MainWindow::startAutoBetting);
    connect(m_autoBetPage->stopButton(), &QPushButton::clicked, this, &MainWindow::stopAutoBetting);
    m_outside->watchOddsSettings(
        m_autoBetPage->findChild<QCheckBox*>(QStringLiteral("是否开启赔率分析")),
        m_autoBetPage->findChild<QLineEdit*>(QStringLiteral("赔率刷新周期")));
    // Pages longer than a small screen scroll, so the window fits 1024 x 768.
    m_tabs->addWidget(m_logView);
    m_tabs->addWidget(buildChartPage());
    m_tabs->addWidget(buildOddsPage());
    m_tabs->addWidget(scrolledPage(buildBoardPage()));
    m_tabs->addWidget(scrolledPage(m_autoBetPage));
    m_tabs->addWidget(scrolledPage(buildAdvancedPage()));
    m_statsPage = new ProfitStatsPage(*m_engine);
    m_tabs->addWidget(m_statsPage);
    layout->addWidget(m_tabs, 1);
    setCentralWidget(central);

    // Signals are connected before ScriptFolderWatcher and startUp, so anything those emit already
    // updates the widgets.
    buildMenus();
    buildStatusBar();
    connectEngine();
    m_scriptWatcher = new ScriptFolderWatcher(*m_engine, this);
    startUp();
    placeOnScreen();
}

// The views go before the engine they show.
MainWindow::~MainWindow() {
    delete m_scriptWatcher;
    delete m_outside;
    delete m_searchWindow;
    // The session must stop using the pool before the pool is deleted.
    m_engine->siteSession().setWorkers(nullptr);
    delete m_siteWorkers;  // waits for the site jobs still running
    // Dropping the subscriptions disconnects engine signals before the widgets they update are
    // deleted.
    m_subscriptions.clear();
    // The central widget and its pages go now, while the engine member still exists for them to
    // read.
    delete takeCentralWidget();
}

// Replaces the prompter for later calls. OutsideView and the deferred rule message boxes read
// m_prompter at the moment they use it.
void MainWindow::setPrompter(std::unique_ptr<Prompter> prompter) {
    m_prompter = std::move(prompter);
}

int MainWindow::currentTab() const { return m_tabs->currentIndex(); }

QWidget* MainWindow::buildLoginBar() {
    m_loginBar = new LoginBar;
    connect(m_loginBar->loginButton(), &QPushButton::clicked, this, &MainWindow::login);
    connect(m_loginBar->saveButton(), &QPushButton::clicked, this, &MainWindow::saveSettings);
    connect(m_loginBar->picture(), &CaptchaPicture::clicked, this, &MainWindow::refreshCaptcha);
    return m_loginBar;
}

QWidget* MainWindow::buildCountdownBar() {
    auto* group = new QGroupBox;
    group->setObjectName(QStringLiteral("分组框7"));
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(6, 4, 6, 4);
    row->addWidget(new QLabel(QStringLiteral("距下期开奖还有")));
    m_countdownLabel = new QLabel(QStringLiteral("0"));
    m_countdownLabel->setObjectName(QStringLiteral("标签59"));
    m_countdownLabel->setMinimumWidth(30);
    m_countdownLabel->setAlignment(Qt::AlignCenter);
    QFont big = chineseFont(14);
    big.setBold(true);
    m_countdownLabel->setFont(big);
    m_countdownLabel->setStyleSheet(QStringLiteral("color: #c00000"));
    row->addWidget(m_countdownLabel);
    row->addWidget(new QLabel(QStringLiteral("秒")));
    row->addSpacing(20);
    // The six summary labels get the object names 标签61 to 标签66 (61 + i for i from 0 to 5).
    for (int i = 0; i < 6; ++i) {
        m_summaryLabels[static_cast<std::size_t>(i)] = new QLabel;
        m_summaryLabels[static_cast<std::size_t>(i)]->setObjectName(
            QStringLiteral("标签%1").arg(61 + i));
        m_summaryLabels[static_cast<std::size_t>(i)]->setMinimumWidth(70);
        row->addWidget(m_summaryLabels[static_cast<std::size_t>(i)]);
    }
    row->addStretch();
    auto* save = new QPushButton(QStringLiteral("保存设置"));
    save->setObjectName(QStringLiteral("保存设置2"));
    connect(save, &QPushButton::clicked, this, &MainWindow::saveSettings);
    row->addWidget(save);
    return group;
}

QWidget* MainWindow::buildTabButtons() {
    auto* bar = new QWidget;
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    for (int tab = 0; tab < TabCount; ++tab) {
        auto* button = new QPushButton(QString::fromUtf8(kTabCaptions[tab]));
        button->setObjectName(QStringLiteral("tab:") + QString::fromUtf8(kTabCaptions[tab]));
        button->setMinimumWidth(90);
        connect(button, &QPushButton::clicked, this, [this, tab] { pressTabButton(tab); });
        row->addWidget(button);
    }
    row->addStretch();
    return bar;
}

void MainWindow::buildProgressPanel(QWidget* parent) {
    m_progressPanel = new QFrame(parent);
    m_progressPanel->setObjectName(QStringLiteral("外形框1"));
    m_progressPanel->setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(m_progressPanel);
    row->addWidget(new QLabel(QStringLiteral("请等待下载历史赔率开奖等数据...")));
    m_progressBar = new QProgressBar;
    m_progressBar->setObjectName(QStringLiteral("进度条1"));
    m_progressBar->setRange(0, 100);
    row->addWidget(m_progressBar, 1);
    // The panel starts hidden. The history load moves its bar through loadProgress.
    m_progressPanel->hide();
}

QWidget* MainWindow::buildChartPage() {
    m_historyView = new QTableView;
    m_historyView->setObjectName(QStringLiteral("超级列表框分析图"));
    m_historyModel = new TextTableModel(m_engine->history(), this);
    const DrawHistory& history = m_engine->history();
    // Only columns from col::Big to col::SmallTail can carry an icon, and only for cells that
    // history.mark reports. All other cells get none.
    m_historyModel->setDecoration([&history](int row, int column) -> QVariant {
        if (column < col::Big || column > col::SmallTail) return {};
        if (!history.mark(row, column)) return QVariant();
        return markIcon(markIconOfColumn(column));
    });
    setUpReportView(m_historyView, m_historyModel);
    m_historyView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_historyView->setIconSize(QSize(16, 16));
    connect(m_historyView, &QTableView::customContextMenuRequested, this,
            [this](const QPoint& pos) {
                // A new menu is built for each right click and runs modally. The click position is
                // mapped from viewport to screen coordinates.
                QMenu menu(QStringLiteral("分析图"), this);
                buildChartMenu(&menu);
                menu.exec(m_historyView->viewport()->mapToGlobal(pos));
            });
    return m_historyView;
}

void MainWindow::buildStatusBar() {
    for (int i = 0; i < StatusBar::kFields; ++i) {
        auto* label = new QLabel(QString::fromStdString(m_engine->statusBar().field(i)));
        label->setTextFormat(Qt::PlainText);  // the account and balance come from the site
        label->setObjectName(QStringLiteral("状态%1").arg(i));
        // Odd fields get a minimum width: 90 for fields 1, 3 and 5, and 24 for field 7, which
        // holds the sum icon. Even fields have no minimum.
        if (i % 2 == 1) label->setMinimumWidth(i == 7 ? 24 : 90);
        m_statusFields[static_cast<std::size_t>(i)] = label;
        statusBar()->addWidget(label);
    }
    m_siteState = new QLabel;
    m_siteState->setObjectName(QStringLiteral("网站状态"));
    m_siteState->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(m_siteState);
    // Stays hidden until showSiteState first sets a text.
    m_siteState->hide();
}

// Shown while a site game is logged in, and red while the site is in trouble.
void MainWindow::showSiteState(const char* state, bool trouble) {
    m_siteState->setText(QStringLiteral("网站状态:") + QString::fromUtf8(state));
    m_siteState->setStyleSheet(trouble ? QStringLiteral("color: #c00000; font-weight: bold")
                                       : QString());
    m_siteState->show();
}

void MainWindow::showStatusField(int index) {
    QLabel* label = m_statusFields.at(static_cast<std::size_t>(index));
    // Field 7 shows a pixmap from sumIcon instead of text. at() throws if an index beyond the
    // array arrives.
    if (index == 7) {
        label->setPixmap(sumIcon(m_engine->statusBar().sumIcon()));
        return;
    }
    label->setText(QString::fromStdString(m_engine->statusBar().field(index)));
}

void MainWindow::showSummary() {
    const auto captions = m_engine->summaryCaptions();
    // Only as many labels as there are captions are updated. Labels without a caption keep their
    // old text.
    for (std::size_t i = 0; i < m_summaryLabels.size() && i < captions.size(); ++i)
        m_summaryLabels[i]->setText(QString::fromStdString(captions[i]));
}

void MainWindow::connectEngine() {
    DrawHistory& history = m_engine->history();
    m_subscriptions.push_back(history.rowsInserted.connect([this](int first, int last) {
        // While m_loadingHistory is set, row insertions and changes are not passed to the model.
        if (!m_loadingHistory) m_historyModel->rowsInsertedAtTop(first, last);
    }));
    m_subscriptions.push_back(history.rowChanged.connect([this](int row) {
        if (!m_loadingHistory) m_historyModel->rowsChanged(row, row);
    }));
    m_subscriptions.push_back(history.loadProgress.connect([this](int percent) {
        m_progressBar->setValue(percent);
        // A long load keeps the window painted; input waits until the load is done.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }));
    m_subscriptions.push_back(history.announceSum.connect([this](int sum) {
        // The voice setting is checked at each sum, so switching it takes effect at the next draw.
        if (m_engine->settings().voice) m_announcer->announceSum(sum);
    }));
    m_subscriptions.push_back(m_engine->summaryChanged.connect([this] { showSummary(); }));
    m_subscriptions.push_back(
        history.loadFinished.connect([this](int) { m_boardPanel->showVariantBoxes(); }));
    RoundCycle& cycle = m_engine->roundCycle();
    m_subscriptions.push_back(cycle.countdownShown.connect([this](const std::string& text) {
        m_countdownLabel->setText(QString::fromStdString(text));
    }));
    m_subscriptions.push_back(
        cycle.autoBetCaptionChanged.connect([this](const std::string&) { showAutoBetState(); }));
    // A rule's message box waits until the rule has finished (it may come from a tick).
    m_subscriptions.push_back(
        m_engine->autoBetting().messageBox.connect([this](const std::string& text) {
            // The text is copied into the deferred call, because the signal's string may be gone
            // by the time the zero-delay timer fires.
            QTimer::singleShot(0, this, [this, text] { m_prompter->inform("提示", text); });
        }));
    m_subscriptions.push_back(
        m_engine->statusBar().changed.connect([this](int index) { showStatusField(index); }));
    connectSite();
}

// Start-up: layout is done; the loss list has its 100 entries; then the engine's start-up
// (the default config.ini for a folder without one, the leftover temporary files), the
// updater's outcome, scripts, settings, the odds grid header, the hot keys and a fresh seed.
void MainWindow::startUp() {
    // The login bar is shown first. Settings are loaded into the engine before showSettings copies
    // them to the page, and the odds view starts last.
    m_topBars->setCurrentIndex(0);
    m_engine->startUp();
    m_engine->showUpdateNote();
    m_engine->loadSettings();
    showSettings();
    registerHotKeys();
    m_engine->random().reseed();
    showSummary();
    m_outside->start();
}

void MainWindow::showSettings() { m_autoBetPage->showSettings(m_engine->settings()); }

void MainWindow::collectSettings() { m_autoBetPage->collectSettings(m_engine->settings()); }

// The boxes are copied into the settings, saved, and shown again from the saved values.
void MainWindow::saveSettings() {
    collectSettings();
    m_engine->saveSettings();
    showSettings();  // seconds beyond a day were saved as a day: the boxes show that
}

// Home and Shift+Z toggle the window. Where the display server allows a system-wide grab
// they work from any program; elsewhere they are window shortcuts that minimise instead,
// since a hidden window could never be brought back by its keys.
void MainWindow::registerHotKeys() {
    m_hotKeys = new GlobalHotKeys(this);
    // When the grab succeeds, the window shortcuts below are not created.
    if (m_hotKeys->grabHomeAndShiftZ()) {
        connect(m_hotKeys, &GlobalHotKeys::activated, this, &MainWindow::toggleVisibility);
        return;
    }
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Home), QKeySequence(Qt::SHIFT | Qt::Key_Z)}) {
        auto* shortcut = new QShortcut(keys, this);
        // The application context lets the keys work in any window of this program, not only this
        // one.
        shortcut->setContext(Qt::ApplicationShortcut);
        connect(shortcut, &QShortcut::activated, this, &MainWindow::toggleVisibility);
    }
    m_engine->log().log(
        "热键Home和Shift+Z仅在本窗口内有效(此显示服务器不支持全局热键),按下后窗口最小化到任务栏",
        colour::kGrey);
}

void MainWindow::toggleVisibility() {
    const bool global = m_hotKeys && m_hotKeys->available();
    // A hidden or minimised window is always restored, and the tray icon is hidden. A visible
    // window goes to the tray only with global hot keys; otherwise it is minimised, since its
    // shortcuts could not reach a hidden window.
    if (isMinimized() || !isVisible()) {
        m_tray->setShown(false);
        showNormal();
        activateWindow();
    } else if (global) {
        hide();
        m_tray->setShown(true);
    } else {
        showMinimized();
    }
}

void MainWindow::pressTabButton(int tab) {
    m_tabs->setCurrentIndex(tab);
    // Help for the chart, odds and advanced pages uses the setting keys next1, next2 and next3.
    if (tab == ChartTab)
        showHelpOnce("next1",
                     "分析图帮助(点击确定按钮下次不再弹出提示)"
                     "\r\n1、在分析图上面单击鼠标右键会弹出其它分析的菜单。");
    if (tab == OddsTab)
        showHelpOnce("next2",
                     "赔率分析帮助(点击确定按钮下次不再弹出提示)"
                     "\r\n1、要查看赔率需要在挂机设置界面开启赔率分析及设置刷新周期。\r\n2、赔率仅"
                     "支持PC蛋蛋和芝麻西西两个网站。");
    if (tab == AdvancedTab)
        showHelpOnce("next3",
                     "高级对号帮助(点击确定按钮下次不再弹出提示)"
                     "\r\n1、单击号码列表头可直接全选。\r\n2、不勾选的号码是不进行对号投注和统计的"
                     "。\r\n3、高级对号使用的倍数和投注数量在挂机设置界面设置即可。\r\n4、双击列表"
                     "可以选择当前号码对应的脚本。");
}

// Only a key reading exactly "0" shows the box; OK writes "1".
void MainWindow::showHelpOnce(const char* key, const char* text) {
    if (m_engine->readSettingNow(key) != "0") return;
    // Only confirming writes "1". Cancelling leaves "0", so the help shows again next time.
    if (m_prompter->confirm("帮助", text))
        writeIniValue(m_engine->configPath(), kSettingSection, key, "1");
}

// A site bet that is not settled yet settles at the next login of its game (bets-open.csv
// keeps it), but the user decides whether to leave it out there now.
bool MainWindow::closeWithOpenBetsConfirmed() {
    // Test games and sessions without a game id close without asking.
    if (m_engine->isTestGame() || m_engine->gameId().empty()) return true;
    const std::vector<long long> open = m_engine->siteSession().openBets();
    if (open.empty()) return true;
    std::string issues;
    // At most five issues are listed. For example, open bets 101 to 106 give
    // "101,102,103,104,105等".
    for (std::size_t i = 0; i < open.size() && i < 5; ++i)
        issues += (i == 0 ? "" : ",") + std::to_string(open[i]);
    if (open.size() > 5) issues += "等";
    return m_prompter->confirm("提示", "第" + issues +
                                          "期的投注还没有结算。现在关闭，下次登陆这个游戏时程序会按"
                                          "网站的投注记录结算。确定要关闭吗？");
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // If the user declines, the event is ignored, so the window stays open and the engine keeps
    // running.
    if (!closeWithOpenBetsConfirmed()) {
        event->ignore();
        return;
    }
    // The window's place is stored before the engine shuts down.
    rememberPlace();
    m_engine->shutDown();
    event->accept();
}

void MainWindow::startAutoBetting() {
    // The buttons and caption are refreshed right away from the engine's new state.
    m_engine->autoBetting().startAutoBetting();
    showAutoBetState();
}

void MainWindow::stopAutoBetting() {
    m_engine->autoBetting().stopAutoBetting();
    showAutoBetState();
}

// The button that becomes usable takes the focus from the one that does not, before that
// one is disabled: Qt would otherwise hand the focus on to the next edit box, with its
// text selected for the next key to replace.
void MainWindow::showAutoBetState() {
    const bool startEnabled = m_engine->autoBetting().startEnabled();
    QPushButton* usable = startEnabled ? m_autoBetPage->startButton() : m_autoBetPage->stopButton();
    QPushButton* other = startEnabled ? m_autoBetPage->stopButton() : m_autoBetPage->startButton();
    usable->setEnabled(true);
    if (other->hasFocus()) usable->setFocus(Qt::OtherFocusReason);
    other->setEnabled(false);
    m_autoBetPage->autoBetCaption()->setText(
        QString::fromStdString(m_engine->roundCycle().autoBetCaption()));
}

bool MainWindow::loginBarShown() const { return m_topBars->currentIndex() == 0; }

// Only the countdown timer is checked; the poll timer does not count.
bool MainWindow::timersRunning() const { return m_countdownTimer->isActive(); }

}  // namespace brennix::gui
