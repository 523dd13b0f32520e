#pragma once
// "算法搜索": the algorithm search window. It keeps its own draw list (built from the
// history when it opens, extended every second), runs the search on a worker over a
// snapshot of that list and shows the kept formulas, the detail view of one formula and
// the ratio report. Not modal; it refuses to close while a search runs.

#include "analysis/DrawList.h"
#include "analysis/SearchResults.h"
#include "analysis/SearchSettings.h"

#include <QDialog>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace brennix {
class Engine;
}

namespace brennix::gui {

class TextTableModel;

class SearchWindow : public QDialog {
    Q_OBJECT
  public:
    explicit SearchWindow(Engine& engine, QWidget* parent = nullptr);
    ~SearchWindow() override;

    // The text copied into "开奖时间" every second; the round parameters' "开奖时间" unless
    // replaced.
    void setCountdownSource(std::function<QString()> source) { m_countdown = std::move(source); }
    // How a message titled "提示" is shown; a message box unless replaced (tests).
    using Notice = std::function<void(const QString& title, const QString& text)>;
    void setNotice(Notice notice) { m_notice = std::move(notice); }

    bool isSearching() const { return m_searching; }
    const analysis::DrawList& drawList() const { return m_draws; }
    const analysis::SearchResultList& results() const { return m_results; }
    QString reportText() const;
    QString countdownText() const;
    QLineEdit* formulaBox() const { return m_formulaBox; }

    // The controls' values as the settings file keeps them.
    analysis::SearchSettings settingsFromControls() const;
    void applySettings(const analysis::SearchSettings& settings);

  public Q_SLOTS:
    void startSearch();                        // "搜索"
    void stopSearch();                         // "停止"
    void showFormula(const QString& formula);  // "查看", double click on a result
    void followLiveDraws();                    // every second
    void addFormula();                         // "添加"
    void randomFormula();                      // "随机"
    void clearResults();                       // "清空"
    void saveSettings();                       // "保存设置"
    void writeRatioReport();                   // "计算当前列表中压号比例"

  protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

  private:
    QWidget* buildDrawListGroup();
    QWidget* buildConditionsGroup();
    QWidget* buildResultsGroup();
    void showResultMenu(const QPoint& position);
    void appendFound(const std::vector<analysis::ResultRow>& rows, int percent);
    void finishSearch();
    void resultsChanged();
    int category() const;
    void notify(const QString& text);

    Engine& m_engine;
    analysis::DrawList m_draws;
    analysis::SearchResultList m_results;

    TextTableModel* m_drawModel = nullptr;
    TextTableModel* m_resultModel = nullptr;
    QTableView* m_drawView = nullptr;
    QTableView* m_resultView = nullptr;
    QLineEdit* m_largestOffset = nullptr;
    QLineEdit* m_scoredRows = nullptr;
    QComboBox* m_category = nullptr;
    std::vector<QCheckBox*> m_conditionChecks;
    std::vector<QComboBox*> m_conditionOperators;
    std::vector<QLineEdit*> m_conditionValues;
    QPushButton* m_searchButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_countdownLabel = nullptr;
    QLineEdit* m_formulaBox = nullptr;
    QPlainTextEdit* m_report = nullptr;
    QTimer* m_followTimer = nullptr;

    std::function<QString()> m_countdown;
    Notice m_notice;
    bool m_searching = false;         // UI side: from "搜索" until the worker's last result is in
    std::atomic<bool> m_stop{false};  // written here, read by the worker
    std::atomic<bool> m_busy{false};  // set when the worker starts, cleared by it at its end
    std::thread m_worker;
};

}  // namespace brennix::gui
