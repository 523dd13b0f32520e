/*
 * Builds the parameter-sweep page: up to kKeys settings with comma-separated values, a worker
 * count, a ranked results table and a two-setting profit heat map. start checks the grid with
 * readGrid, copies the engine, history and backtest options into a shared Run, and launches
 * threads. Each thread claims combination indices from an atomic counter, replays each combination
 * on an engine of its own and stores the summary under that index. Progress and showResult reach
 * the widget's thread through queued calls, and the last thread to leave its loop queues
 * showResult. showResult joins the threads, ranks only the finished rows and fills both tables;
 * stop and the destructor set the shared flag that cuts replays short.
 */
#include "SweepPanel.h"

#include "core/Text.h"
#include "engine/Engine.h"

#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace brennix::gui {
namespace {

// These columns follow the per-setting columns, in the same order as the summary values that
// fillTable writes.
const QStringList kSummaryHeaders = {
    QStringLiteral("盈利"),     QStringLiteral("局数"),     QStringLiteral("投注"),
    QStringLiteral("赢"),       QStringLiteral("输"),       QStringLiteral("最大回撤"),
    QStringLiteral("最长连输"), QStringLiteral("最高倍数"), QStringLiteral("停止原因")};

QString text(const std::string& s) { return QString::fromStdString(s); }

// A setting as the window names it ("输后翻倍"), not by its key in config.ini.
QString caption(const std::string& key) {
    // This is a linear search of sweepableKeys; an unknown key falls back to its raw text.
    for (const auto& [known, name] : sweepableKeys())
        if (known == key) return text(name);
    return text(key);
}

QTableWidgetItem* cell(const QString& value) {
    auto* item = new QTableWidgetItem(value);
    // Only the editable flag is cleared, so rows can still be selected and double-clicked.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// Red for the lowest profit through yellow to green for the highest.
QColor heatColour(double value, double low, double high) {
    // t runs from 0 at low to 1 at high, and equal bounds give t = 1 (green). For example, with
    // low -100, high 300 and value 100, t = 0.5 gives (230, 230, 90), which is yellow; t = 0 gives
    // (230, 90, 90) and t = 1 gives (70, 230, 90).
    const double t = high > low ? (value - low) / (high - low) : 1.0;
    const int red = t < 0.5 ? 230 : static_cast<int>(230 - (t - 0.5) * 2 * 160);
    const int green = t < 0.5 ? static_cast<int>(90 + t * 2 * 140) : 230;
    return QColor(red, green, 90);
}

}  // namespace

// What the workers share: copies of everything a replay needs, taken on the window's thread
// before they start. `model` is only read while they run.
struct SweepPanel::Run {
    // Each combination copies this model again, so no two threads ever play the same engine.
    std::unique_ptr<Engine> model;
    std::string history;
    BacktestOptions options;
    std::vector<SweepKey> grid;
    std::vector<SweepRow> rows;
    // This is char rather than bool so that each element is its own byte; a thread writes its
    // element without touching its neighbours, which vector<bool> would pack into shared words.
    std::vector<char> finished;  // per combination, written by the worker that played it
    // Fetch-and-increment hands each index to exactly one thread; the counter may run past the
    // total.
    std::atomic<long long> next{0};
    std::atomic<long long> done{0};
    // These are the threads still in their loop. The one that brings the count to zero queues
    // showResult.
    std::atomic<int> remaining{0};
    std::atomic<bool> stop{false};
};

SweepPanel::SweepPanel(Engine& engine, std::function<BacktestOptions()> options, QWidget* parent)
    : QWidget(parent), m_engine(engine), m_options(std::move(options)) {
    auto* keys = new QGridLayout;
    for (int i = 0; i < kKeys; ++i) {
        auto* box = new QComboBox(this);
        box->addItem(QStringLiteral("(不扫描)"), QString());
        for (const auto& [key, caption] : sweepableKeys()) box->addItem(text(caption), text(key));
        m_keys[static_cast<std::size_t>(i)] = box;
        m_values[static_cast<std::size_t>(i)] = new QLineEdit(this);
        m_values[static_cast<std::size_t>(i)]->setPlaceholderText(QStringLiteral("值1,值2,..."));
        keys->addWidget(new QLabel(QStringLiteral("设置%1:").arg(i + 1), this), i, 0);
        keys->addWidget(box, i, 1);
        keys->addWidget(m_values[static_cast<std::size_t>(i)], i, 2);
    }
    keys->setColumnStretch(2, 1);

    m_workers = new QSpinBox(this);
    m_workers->setRange(1, 64);
    // hardware_concurrency may return 0; the clamp keeps the default between 1 and 64, matching
    // the spin box range.
    m_workers->setValue(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u)));
    m_startButton = new QPushButton(QStringLiteral("开始扫描"), this);
    m_stopButton = new QPushButton(QStringLiteral("停止"), this);
    m_stopButton->setEnabled(false);
    connect(m_startButton, &QPushButton::clicked, this, &SweepPanel::start);
    connect(m_stopButton, &QPushButton::clicked, this, &SweepPanel::stop);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(new QLabel(QStringLiteral("工作线程:"), this));
    buttons->addWidget(m_workers);
    buttons->addStretch(1);
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_stopButton);

    m_progress = new QProgressBar(this);
    // A range of 0..1 keeps the idle bar empty, whereas 0..0 would show Qt's busy indicator.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_message = new QLabel(this);
    m_table = new QTableWidget(this);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setToolTip(QStringLiteral("双击一行，在回测页显示这组设置的资金曲线"));
    // Table row r is m_ranked[r], as fillTable writes them. The combination is rebuilt from m_grid
    // and that row's index.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0 && row < static_cast<int>(m_ranked.size()))
            Q_EMIT combinationChosen(
                sweepCombination(m_grid, m_ranked[static_cast<std::size_t>(row)].index));
    });
    m_heatMap = new QTableWidget(this);
    m_heatMap->setToolTip(QStringLiteral("前两个设置的盈利热图（第三个设置取最好的值）"));
    m_heatMap->hide();

    auto* results = new QHBoxLayout;
    results->addWidget(m_table, 3);
    results->addWidget(m_heatMap, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(keys);
    layout->addLayout(buttons);
    layout->addWidget(m_progress);
    layout->addWidget(m_message);
    layout->addLayout(results, 1);
}

SweepPanel::~SweepPanel() {
    // The stop flag must be set before the join; without it, destruction would wait for every
    // remaining combination.
    if (m_run) m_run->stop = true;
    joinWorkers();
}

void SweepPanel::joinWorkers() {
    for (auto& thread : m_threads)
        if (thread.joinable()) thread.join();
    m_threads.clear();
}

// Each chosen setting with its values; a wrong value, a setting chosen twice or too many
// combinations are named by the setting's caption.
bool SweepPanel::readGrid(std::vector<SweepKey>& grid) {
    // `problem` keeps a failure, and the loop ends at the first setting that has one.
    QString problem;
    std::string unused;
    for (int i = 0; i < kKeys && problem.isEmpty(); ++i) {
        const std::string key = keyBox(i)->currentData().toString().toStdString();
        // "(不扫描)" carries empty data, so unused rows are skipped and chosen rows need not be
        // adjacent.
        if (key.empty()) continue;
        const std::string values = trimmed(valuesBox(i)->text().toStdString());
        if (values.empty()) problem = QStringLiteral("请填写“%1”的值").arg(caption(key));
        SweepKey parsed{key, splitText(values, ",")};
        for (const SweepKey& earlier : grid)
            if (earlier.key == key) problem = QStringLiteral("“%1”选了两次").arg(caption(key));
        for (const std::string& value : parsed.values)
            if (problem.isEmpty() && !checkSweepValue(key, value, unused))
                problem = QStringLiteral("“%1”的值“%2”不能用").arg(caption(key), text(value));
        // The setting is pushed even when it has a problem; start drops the grid when false is
        // returned.
        grid.push_back(std::move(parsed));
    }
    if (problem.isEmpty() && grid.empty())
        problem = QStringLiteral("请至少选择一个设置并填写它的值");
    if (problem.isEmpty() && !checkSweepGrid(grid, unused))
        problem = QStringLiteral("组合超过%1组").arg(kMaxSweepCombinations);
    if (problem.isEmpty()) return true;
    m_message->setText(QStringLiteral("无法扫描：%1").arg(problem));
    return false;
}

void SweepPanel::start() {
    if (m_running) return;
    std::vector<SweepKey> grid;
    if (!readGrid(grid)) return;
    // Any thread objects left from an earlier sweep are cleared before new ones are added.
    joinWorkers();
    m_grid = grid;
    m_running = true;
    m_startButton->setEnabled(false);
    m_stopButton->setEnabled(true);
    m_message->clear();

    // Each thread captures its own shared_ptr to the Run, and m_run is the window's handle for
    // stop and showResult.
    auto run = std::make_shared<Run>();
    run->model = replayEngineLike(m_engine);
    run->history = historyHandOver(m_engine.history());
    run->options = m_options ? m_options() : BacktestOptions{};
    run->grid = std::move(grid);
    // For example, settings with 3, 4 and 2 values give 24 combinations, stored in rows 0..23.
    const long long total = sweepCombinations(run->grid);
    run->rows.resize(static_cast<std::size_t>(total));
    run->finished.assign(static_cast<std::size_t>(total), 0);
    // No more threads start than there are combinations: asking for 8 threads with 3 combinations
    // starts 3.
    const int workers = static_cast<int>(std::min<long long>(m_workers->value(), total));
    // The count is set before any thread starts, so it cannot reach zero early.
    run->remaining = workers;
    m_run = run;
    m_progress->setRange(0, static_cast<int>(total));
    m_progress->setValue(0);

    for (int w = 0; w < workers; ++w) {
        m_threads.emplace_back([this, run, total] {
            for (long long index = run->next++; index < total && !run->stop; index = run->next++) {
                // A fresh engine per combination keeps one combination's settings from carrying
                // into the next.
                auto engine = replayEngineLike(*run->model);
                applySweepCombination(*engine, sweepCombination(run->grid, index));
                Backtest backtest(*engine, run->history, run->options);
                backtest.start();
                while (!run->stop && backtest.playRound()) {
                }
                // This break skips `finished`, so a partial replay is never ranked, while the
                // thread still decrements `remaining`.
                if (run->stop) break;  // a replay cut short is no result
                auto i = static_cast<std::size_t>(index);
                run->rows[i] = {index, backtest.summary()};
                run->finished[i] = 1;
                // Each queued update carries its own count, so the bar receives them in the order
                // they were sent.
                const long long done = ++run->done;
                QMetaObject::invokeMethod(
                    this, [this, done] { m_progress->setValue(static_cast<int>(done)); },
                    Qt::QueuedConnection);
            }
            if (--run->remaining == 0)
                QMetaObject::invokeMethod(this, [this] { showResult(); }, Qt::QueuedConnection);
        });
    }
}

void SweepPanel::stop() {
    // Threads notice the flag between rounds; showResult still runs once the last one leaves.
    if (m_run) m_run->stop = true;
}

void SweepPanel::showResult() {
    // Joining first ensures every write to rows and finished is complete before they are read.
    joinWorkers();
    m_ranked.clear();
    for (std::size_t i = 0; i < m_run->rows.size(); ++i)
        if (m_run->finished[i]) m_ranked.push_back(m_run->rows[i]);
    rankSweepRows(m_ranked);
    // The flag is read before the reset, because m_run is the only place it lives.
    const bool stopped = m_run->stop;
    m_run.reset();
    m_running = false;
    m_startButton->setEnabled(true);
    m_stopButton->setEnabled(false);
    // After a stop, only the finished subset is shown. Otherwise the message stays as start
    // cleared it.
    if (stopped)
        m_message->setText(QStringLiteral("已停止：显示已完成的 %1 组").arg(m_ranked.size()));
    fillTable();
    fillHeatMap();
    Q_EMIT finished();
}

void SweepPanel::fillTable() {
    QStringList headers;
    for (const auto& key : m_grid) headers << caption(key.key);
    headers << kSummaryHeaders;
    m_table->clear();
    m_table->setColumnCount(static_cast<int>(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setRowCount(static_cast<int>(m_ranked.size()));
    for (int r = 0; r < static_cast<int>(m_ranked.size()); ++r) {
        const SweepRow& row = m_ranked[static_cast<std::size_t>(r)];
        int c = 0;
        // The pairs come in grid order, matching the header columns built above.
        for (const auto& [key, value] : sweepCombination(m_grid, row.index))
            m_table->setItem(r, c++, cell(text(value)));
        const BacktestSummary& s = row.summary;
        for (const QString& value :
             {text(formatNumber(s.profit)), QString::number(s.rounds), QString::number(s.bets),
              QString::number(s.wins), QString::number(s.losses), text(formatNumber(s.maxDrawdown)),
              QString::number(s.longestLosingStreak), text(formatNumber(s.maxMultiplier)),
              text(s.stoppedBy)})
            m_table->setItem(r, c++, cell(value));
    }
    m_table->resizeColumnsToContents();
}

// Rows: the values of the first setting; columns: those of the second; each cell the best
// profit of its pair.
void SweepPanel::fillHeatMap() {
    m_heatMap->clear();
    if (m_grid.size() < 2 || m_ranked.empty()) {
        m_heatMap->hide();
        return;
    }
    const SweepKey &down = m_grid[0], &across = m_grid[1];
    std::map<std::pair<std::size_t, std::size_t>, double> best;
    // The first setting varies slowest. With 3, 4 and 2 values, perRow is 8 and perCell is 2, so
    // index 13 lands in row 1 and column 13 % 8 / 2 = 2; the third setting's values fall within
    // one cell.
    const long long perRow = sweepCombinations(m_grid) / static_cast<long long>(down.values.size());
    const long long perCell = perRow / static_cast<long long>(across.values.size());
    for (const SweepRow& row : m_ranked) {  // highest profit first: the first seen is the best
        const auto i = static_cast<std::size_t>(row.index / perRow);
        const auto j = static_cast<std::size_t>(row.index % perRow / perCell);
        best.emplace(std::pair{i, j}, row.summary.profit);
    }
    // `best` is non-empty here because m_ranked is.
    double low = best.begin()->second, high = low;
    for (const auto& [at, profit] : best) low = std::min(low, profit), high = std::max(high, profit);
    m_heatMap->setRowCount(static_cast<int>(down.values.size()));
    m_heatMap->setColumnCount(static_cast<int>(across.values.size()));
    QStringList rowHeaders, columnHeaders;
    for (const auto& v : down.values) rowHeaders << caption(down.key) + "=" + text(v);
    for (const auto& v : across.values) columnHeaders << caption(across.key) + "=" + text(v);
    m_heatMap->setVerticalHeaderLabels(rowHeaders);
    m_heatMap->setHorizontalHeaderLabels(columnHeaders);
    // After a stop, pairs with no finished combination are left without an item.
    for (const auto& [at, profit] : best) {
        auto* item = cell(text(formatNumber(profit)));
        item->setBackground(heatColour(profit, low, high));
        m_heatMap->setItem(static_cast<int>(at.first), static_cast<int>(at.second), item);
    }
    m_heatMap->resizeColumnsToContents();
    m_heatMap->show();
}

}  // namespace brennix::gui
