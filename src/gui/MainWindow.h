#pragma once
// The Brennix main window: a view of the engine. The host side of the round cycle lives
// here too: the one-second countdown timer and the eight-second poll timer.

#include "core/RotatingLogFile.h"
#include "engine/Engine.h"
#include "sites/GameCatalogue.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QFrame;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTimer;
class QMenu;

namespace brennix::gui {

class DesktopNotifier;
class TrayIcon;

class AdvancedPage;
class GlobalHotKeys;
class AutoBetPage;
class ScriptFolderWatcher;
class ScriptPanel;
class SearchWindow;
class TemplatePanel;
class BetBoardPanel;
class BettingListsPanel;
class ModeTablePanel;
class LoginBar;
class MessageLogView;
class OutsideView;
class SiteWorkerPool;
class ProfitStatsPage;
class Prompter;
class SumAnnouncer;
class TextTableModel;
struct ModePanelHost;

// A page in a scroll area that follows the page's size (room for small screens).
QWidget* scrolledPage(QWidget* page);

class MainWindow : public QMainWindow {
    Q_OBJECT
  public:
    enum Tab {
        LogTab = 0,
        ChartTab,
        OddsTab,
        BoardTab,
        AutoBetTab,
        AdvancedTab,
        StatsTab,
        TabCount
    };

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    Engine& engine() { return *m_engine; }
    Prompter& prompter() { return *m_prompter; }
    // Tests answer the window's questions through their own Prompter.
    void setPrompter(std::unique_ptr<Prompter> prompter);

    // User commands, callable from tests as from the controls.
    bool chooseGame(const QString& itemText);    // a game-menu item by its text
    bool chooseGameById(const QString& gameId);  // the first game-menu item of a GameId
    void login();                                // "登陆"
    void saveSettings();                         // either "保存设置"
    void pressTabButton(int tab);                // the row of tab buttons
    void toggleVisibility();                     // Home / Shift+Z
    QMenu* gameMenu() const { return m_gameMenu; }
    BetBoardPanel* boardPanel() const { return m_boardPanel; }
    BettingListsPanel* listsPanel() const { return m_listsPanel; }
    AutoBetPage* autoBetPage() const { return m_autoBetPage; }
    ModeTablePanel* systemPanel() const { return m_systemPanel; }
    ModeTablePanel* removalPanel() const { return m_removalPanel; }
    ModeTablePanel* scriptsPanel() const { return m_scriptsPanel; }
    ScriptPanel* scriptPanel() const { return m_scriptPanel; }
    TemplatePanel* templatePanel() const { return m_templatePanel; }
    AdvancedPage* advancedPage() const { return m_advancedPage; }
    ProfitStatsPage* statsPage() const { return m_statsPage; }
    QTableView* historyView() const { return m_historyView; }
    TextTableModel* historyModel() const { return m_historyModel; }
    MessageLogView* logView() const { return m_logView; }
    SumAnnouncer* announcer() const { return m_announcer; }
    SiteWorkerPool* siteWorkers() const { return m_siteWorkers; }
    LoginBar* loginBar() const { return m_loginBar; }
    QProgressBar* progressBar() const { return m_progressBar; }
    void refreshCaptcha();  // a click on the captcha picture
    QLabel* countdownLabel() const { return m_countdownLabel; }
    OutsideView* outsideView() const { return m_outside; }
    TrayIcon* trayIcon() const { return m_tray; }
    QLabel* statusField(int index) const {
        return m_statusFields.at(static_cast<std::size_t>(index));
    }
    // The site's state after "网站状态:" (正常, 无响应, 需重新登陆); hidden without a site.
    QLabel* siteStateLabel() const { return m_siteState; }
    bool loginBarShown() const;
    void openHotTailChart();  // "百期热尾分析"
    void openSearchWindow();  // "算法搜索"
    void openBacktestWindow();  // "回测"
    void exportHistoryCsv();    // "导出CSV" of the history's menu
    void startAutoBetting();  // "开始"
    void stopAutoBetting();   // "停止"
    int currentTab() const;

    // The round cycle's timers call these; tests call them directly.
    void countdownTick();
    void pollTick();
    bool timersRunning() const;

    // Saves a picture of every page into `folder` (BRENNIX_SCREENSHOTS).
    void saveScreenshots(const QString& folder);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool closeWithOpenBetsConfirmed();

  private:
    void buildMenus();
    void placeOnScreen();  // the size and place the user gave it, else one that fits
    void rememberPlace();
    void leaveCurrentGame();
    void chooseTestGame();
    void chooseSiteGame(const GameChoice& game);
    void showSiteState(const char* state, bool trouble);
    static std::string missingAddressText(const GameChoice& game);
    void loginToSite();
    void showLoginWaiting();
    void giveUpLogin();
    void connectSite();
    void onHistoryStarted(int pages);
    void onHistoryFinished();
    void onLoginEnded();
    void buildGameMenu(QMenu* menu);
    void buildChartMenu(QMenu* menu);
    void buildToolsMenu(QMenu* menu);

    QWidget* buildLoginBar();
    QWidget* buildCountdownBar();
    QWidget* buildTabButtons();
    QWidget* buildChartPage();
    QWidget* buildOddsPage();
    QWidget* buildBoardPage();
    QWidget* buildAdvancedPage();
    void buildAutoBetPage();
    void buildStatusBar();
    void buildProgressPanel(QWidget* parent);
    void registerHotKeys();
    void connectEngine();
    ModePanelHost modePanelHost();
    void showAutoBetState();

    void startUp();
    void showSettings();
    void collectSettings();
    void openServerFile();

    // Runs a history load with the progress panel shown.
    void loadHistory(const std::function<void()>& load);
    void startRoundTimers();
    void showSummary();
    void showStatusField(int index);
    void showHelpOnce(const char* key, const char* text);

    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<Prompter> m_prompter;
    std::vector<Subscription> m_subscriptions;

    QMenu* m_gameMenu = nullptr;
    QStackedWidget* m_topBars = nullptr;
    LoginBar* m_loginBar = nullptr;
    const GameChoice* m_siteGame = nullptr;  // the site game chosen last (catalogue entry)
    QTimer* m_loginClock = nullptr;          // ticks while a site login waits for its answer
    QElapsedTimer m_loginStarted;
    QLabel* m_countdownLabel = nullptr;
    std::array<QLabel*, 6> m_summaryLabels{};
    QStackedWidget* m_tabs = nullptr;
    MessageLogView* m_logView = nullptr;
    QTableView* m_historyView = nullptr;
    TextTableModel* m_historyModel = nullptr;
    QFrame* m_progressPanel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    AutoBetPage* m_autoBetPage = nullptr;
    BetBoardPanel* m_boardPanel = nullptr;
    BettingListsPanel* m_listsPanel = nullptr;
    ModeTablePanel* m_systemPanel = nullptr;
    ModeTablePanel* m_removalPanel = nullptr;
    ModeTablePanel* m_scriptsPanel = nullptr;
    ScriptPanel* m_scriptPanel = nullptr;
    TemplatePanel* m_templatePanel = nullptr;
    AdvancedPage* m_advancedPage = nullptr;
    ProfitStatsPage* m_statsPage = nullptr;
    SearchWindow* m_searchWindow = nullptr;
    std::array<QLabel*, StatusBar::kFields> m_statusFields{};
    QLabel* m_siteState = nullptr;
    std::unique_ptr<RotatingLogFile> m_logFile;  // brennix.log in the program folder
    ScriptFolderWatcher* m_scriptWatcher = nullptr;
    SumAnnouncer* m_announcer = nullptr;
    SiteWorkerPool* m_siteWorkers = nullptr;
    OutsideView* m_outside = nullptr;  // odds timer, network clock, relief tools
    GlobalHotKeys* m_hotKeys = nullptr;
    TrayIcon* m_tray = nullptr;  // shown while the window is hidden
    std::unique_ptr<DesktopNotifier> m_notifier;
    QTimer* m_countdownTimer = nullptr;  // "时钟倒计时"
    QTimer* m_pollTimer = nullptr;       // "时钟1"
    bool m_loadingHistory = false;
};

}  // namespace brennix::gui
