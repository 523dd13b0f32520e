#pragma once
// "回测": the automatic loop with the current settings and ticks replayed over the loaded
// history, on a worker with a progress bar and a stop button; the balance curve, the
// summary and a CSV export of the rounds.

#include "engine/Backtest.h"
#include "engine/Sweep.h"

#include <QDialog>

#include <atomic>
#include <memory>
#include <thread>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace brennix {
class Engine;
}

namespace brennix::gui {

class BalanceCurve;
class SweepPanel;

class BacktestWindow : public QDialog {
    Q_OBJECT
  public:
    BacktestWindow(Engine& engine, QWidget* parent = nullptr);
    ~BacktestWindow() override;

    QLineEdit* warmupBox() const { return m_warmup; }
    QLineEdit* balanceBox() const { return m_balance; }
    bool isRunning() const { return m_running; }
    const std::vector<BacktestRound>& rounds() const { return m_rounds; }
    const BacktestSummary& summary() const { return m_summary; }
    QString summaryText() const;
    SweepPanel* sweepPanel() const { return m_sweep; }
    // Where the CSV export asks for a file name (tests answer without a dialog).
    void setSaveNameSource(std::function<QString()> source) { m_saveName = std::move(source); }

  public Q_SLOTS:
    void start();  // "开始回测"; ignored while a run goes on
    // Replays with these settings in place of the current ones (a row of "参数扫描").
    void startCombination(const brennix::SweepCombination& combination);
    void stop();   // "停止"
    void exportCsv();

  Q_SIGNALS:
    void finished();

  private:
    void showProgress(long long done, long long total);
    void showResult(std::vector<BacktestRound> rounds, BacktestSummary summary);
    void joinWorker();
    BacktestOptions readOptions() const;

    Engine& m_engine;
    QLineEdit* m_warmup = nullptr;
    QLineEdit* m_balance = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QProgressBar* m_progress = nullptr;
    BalanceCurve* m_curve = nullptr;
    SweepPanel* m_sweep = nullptr;
    QLabel* m_summaryLabel = nullptr;
    std::function<QString()> m_saveName;
    std::vector<BacktestRound> m_rounds;
    BacktestSummary m_summary;
    bool m_running = false;
    std::atomic<bool> m_stopRequested{false};
    std::thread m_worker;
};

}  // namespace brennix::gui
