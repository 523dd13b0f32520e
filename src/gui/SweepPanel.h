#pragma once
// "参数扫描" of "回测": up to three settings and their values, the backtest of every
// combination on a pool of workers (each replay on an engine of its own), the ranked table
// and, for two settings, a heat map of the profit. Double-clicking a row asks the backtest
// page to replay that combination.

#include "engine/Sweep.h"

#include <QWidget>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QComboBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QLabel;

namespace brennix {
class Engine;
}

namespace brennix::gui {

class SweepPanel : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kKeys = 3;
    // `options` gives the warm-up and the starting coins of the backtest page at each start.
    SweepPanel(Engine& engine, std::function<BacktestOptions()> options, QWidget* parent = nullptr);
    ~SweepPanel() override;

    QComboBox* keyBox(int i) const { return m_keys[static_cast<std::size_t>(i)]; }
    QLineEdit* valuesBox(int i) const { return m_values[static_cast<std::size_t>(i)]; }
    QSpinBox* workersBox() const { return m_workers; }
    QTableWidget* rankedTable() const { return m_table; }
    QTableWidget* heatMap() const { return m_heatMap; }
    QLabel* messageLabel() const { return m_message; }
    bool isRunning() const { return m_running; }
    const std::vector<SweepKey>& grid() const { return m_grid; }
    const std::vector<SweepRow>& rankedRows() const { return m_ranked; }

  public Q_SLOTS:
    void start();  // "开始扫描"; ignored while a sweep runs
    void stop();   // "停止"

  Q_SIGNALS:
    void finished();
    // A row of the ranked table was double-clicked.
    void combinationChosen(const brennix::SweepCombination& combination);

  private:
    struct Run;
    bool readGrid(std::vector<SweepKey>& grid);
    void showResult();
    void fillTable();
    void fillHeatMap();
    void joinWorkers();

    Engine& m_engine;
    std::function<BacktestOptions()> m_options;
    std::array<QComboBox*, kKeys> m_keys{};
    std::array<QLineEdit*, kKeys> m_values{};
    QSpinBox* m_workers = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_message = nullptr;
    QTableWidget* m_table = nullptr;
    QTableWidget* m_heatMap = nullptr;
    std::vector<SweepKey> m_grid;
    std::vector<SweepRow> m_ranked;
    std::shared_ptr<Run> m_run;
    std::vector<std::thread> m_threads;
    bool m_running = false;
};

}  // namespace brennix::gui
