/*
 * Shows a dialog that replays the engine's loaded history through a backtest on a worker thread,
 * with one tab for a single run and one for parameter sweeps. A start reads the warmup and balance
 * boxes, checks the history, copies the engine, applies an optional sweep combination and then
 * plays rounds off the GUI thread. Progress and the final result come back through queued calls,
 * so only the GUI thread touches widgets, m_rounds and m_summary. The stop flag is the one value
 * both threads share, and the thread must be joined before another run starts or the window goes
 * away.
 */
#include "BacktestWindow.h"

#include "BalanceCurve.h"
#include "SweepPanel.h"
#include "core/CsvExport.h"
#include "core/Text.h"
#include "engine/Engine.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brennix::gui {
namespace {

// For example, a run of 120 rounds posts progress at rounds 50 and 100, and the result call then
// fills the bar.
constexpr long long kProgressEvery = 50;  // rounds between two progress updates

// Turns the summary's stop reason into its caption; any other value, including an empty one, reads
// as none.
QString stopText(const std::string& stoppedBy) {
    if (stoppedBy == "profit_target") return QStringLiteral("达到盈利目标");
    if (stoppedBy == "loss_limit") return QStringLiteral("达到亏损目标");
    return QStringLiteral("无");
}

}  // namespace

// Stop and export stay disabled until a run starts or a result with rounds arrives.
BacktestWindow::BacktestWindow(Engine& engine, QWidget* parent)
    : QDialog(parent), m_engine(engine) {
    setWindowTitle(QStringLiteral("回测"));
    setModal(false);
    resize(720, 520);

    m_warmup = new QLineEdit(QStringLiteral("100"), this);
    m_balance = new QLineEdit(QStringLiteral("500000000"), this);
    m_startButton = new QPushButton(QStringLiteral("开始回测"), this);
    m_stopButton = new QPushButton(QStringLiteral("停止"), this);
    m_exportButton = new QPushButton(QStringLiteral("导出CSV"), this);
    m_stopButton->setEnabled(false);
    m_exportButton->setEnabled(false);
    connect(m_startButton, &QPushButton::clicked, this, &BacktestWindow::start);
    connect(m_stopButton, &QPushButton::clicked, this, &BacktestWindow::stop);
    connect(m_exportButton, &QPushButton::clicked, this, &BacktestWindow::exportCsv);

    auto* inputs = new QHBoxLayout;
    inputs->addWidget(new QLabel(QStringLiteral("预热期数:"), this));
    inputs->addWidget(m_warmup);
    inputs->addWidget(new QLabel(QStringLiteral("初始游戏币:"), this));
    inputs->addWidget(m_balance);
    inputs->addWidget(m_startButton);
    inputs->addWidget(m_stopButton);
    inputs->addWidget(m_exportButton);

    m_progress = new QProgressBar(this);
    // A range of 0..1 at value 0 shows an empty bar before the first run.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_curve = new BalanceCurve(this);
    m_summaryLabel = new QLabel(this);
    m_summaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* backtestPage = new QWidget(this);
    auto* layout = new QVBoxLayout(backtestPage);
    layout->addLayout(inputs);
    layout->addWidget(m_progress);
    layout->addWidget(m_curve, 1);
    layout->addWidget(m_summaryLabel);

    auto* tabs = new QTabWidget(this);
    tabs->addTab(backtestPage, QStringLiteral("回测"));
    // The sweep panel reads the same warmup and balance boxes through this callback each time it
    // needs them.
    m_sweep = new SweepPanel(m_engine, [this] { return readOptions(); }, this);
    tabs->addTab(m_sweep, QStringLiteral("参数扫描"));
    // Picking a row in the sweep results switches to the backtest tab and replays with that row's
    // settings.
    connect(m_sweep, &SweepPanel::combinationChosen, this,
            [this, tabs, backtestPage](const SweepCombination& combination) {
                tabs->setCurrentWidget(backtestPage);
                startCombination(combination);
            });
    (new QVBoxLayout(this))->addWidget(tabs);

    // The default file name source is a save dialog; setSaveNameSource replaces it.
    m_saveName = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("导出CSV"),
                                            QStringLiteral("回测.csv"), QStringLiteral("CSV (*.csv)"));
    };
}

// Asks the worker to stop after its current round and waits for it, because destroying a joinable
// std::thread terminates the program.
BacktestWindow::~BacktestWindow() {
    m_stopRequested = true;
    joinWorker();
}

void BacktestWindow::joinWorker() {
    if (m_worker.joinable()) m_worker.join();
}

// A negative warmup is clamped to 0 (for example "-5" gives 0), and a balance that is not positive
// leaves the options' own default balance in place.
BacktestOptions BacktestWindow::readOptions() const {
    BacktestOptions options;
    options.warmup = std::max(0LL, readWhole(m_warmup->text().toStdString()));
    const double balance = readNumber(m_balance->text().toStdString());
    if (balance > 0) options.balance = formatNumber(balance);
    return options;
}

void BacktestWindow::start() { startCombination({}); }

void BacktestWindow::startCombination(const SweepCombination& combination) {
    if (m_running) return;
    // Joins a worker that has already posted its result, because assigning to a still joinable
    // std::thread would terminate the program.
    joinWorker();
    const BacktestOptions options = readOptions();
    std::string handOver = historyHandOver(m_engine.history());
    {
        std::vector<BacktestDraw> draws;  // the history is checked as the CLI checks a file
        // Parses the history as a check only and throws the draws away; a refusal is shown in the
        // summary label and no run starts.
        if (const auto refused = readBacktestDraws(handOver, options.warmup, draws)) {
            m_summaryLabel->setText(QString::fromStdString(refused->sentence("历史数据")));
            return;
        }
    }
    m_running = true;
    m_stopRequested = false;
    m_startButton->setEnabled(false);
    m_stopButton->setEnabled(true);
    m_exportButton->setEnabled(false);
    // Clears the curve to just the start balance while the new run is going.
    m_curve->setRounds({}, readNumber(options.balance), false);
    // The run uses its own engine copy, so the sweep combination is applied to that copy and not
    // to m_engine; the shared_ptr keeps it alive inside the worker.
    std::shared_ptr<Engine> engine = replayEngineLike(m_engine);
    applySweepCombination(*engine, combination);
    // The history text is moved into the thread and the options are copied, so the worker reads no
    // widget.
    m_worker = std::thread([this, engine, handOver = std::move(handOver), options] {
        Backtest backtest(*engine, handOver, options);
        const long long total = backtest.totalRounds();
        backtest.start();
        long long done = 0;
        // Stops when a stop is requested or playRound reports no more rounds; either way the
        // result below is posted once.
        while (!m_stopRequested && backtest.playRound())
            if (++done % kProgressEvery == 0)
                QMetaObject::invokeMethod(
                    this, [this, done, total] { showProgress(done, total); }, Qt::QueuedConnection);
        // Rounds and summary are taken by value into the queued call, so the GUI thread gets its
        // own data after the worker is done with the backtest.
        QMetaObject::invokeMethod(
            this,
            [this, rounds = backtest.rounds(), summary = backtest.summary()]() mutable {
                showResult(std::move(rounds), std::move(summary));
            },
            Qt::QueuedConnection);
    });
}

void BacktestWindow::stop() { m_stopRequested = true; }

void BacktestWindow::showProgress(long long done, long long total) {
    // QProgressBar takes int, so counts above INT32_MAX are clamped.
    m_progress->setRange(0, static_cast<int>(std::min<long long>(total, INT32_MAX)));
    m_progress->setValue(static_cast<int>(std::min<long long>(done, INT32_MAX)));
}

void BacktestWindow::showResult(std::vector<BacktestRound> rounds, BacktestSummary summary) {
    // The worker has already posted this call as its last step, so this join only waits for the
    // thread to end.
    joinWorker();
    m_rounds = std::move(rounds);
    m_summary = std::move(summary);
    m_running = false;
    // Fills the bar; with zero rounds the range stays at least 0..1 so the bar is empty and not
    // undefined.
    showProgress(m_summary.rounds, std::max<long long>(1, m_summary.rounds));
    // A nonempty stop reason makes the curve mark where a stop rule ended the play.
    m_curve->setRounds(m_rounds, readNumber(m_balance->text().toStdString()),
                       !m_summary.stoppedBy.empty());
    m_summaryLabel->setText(summaryText());
    m_startButton->setEnabled(true);
    m_stopButton->setEnabled(false);
    m_exportButton->setEnabled(!m_rounds.empty());
    Q_EMIT finished();
}

QString BacktestWindow::summaryText() const {
    const BacktestSummary& s = m_summary;
    auto n = [](double v) { return QString::fromStdString(formatNumber(v)); };
    // The multi-argument arg fills %6 through %10 in order with the five formatted values.
    return QStringLiteral("局数 %1    投注 %2    赢 %3    输 %4    最长连输 %5\n"
                          "盈利 %6    余额 %7    最大回撤 %8    最高倍数 %9    停止原因 %10")
        .arg(s.rounds)
        .arg(s.bets)
        .arg(s.wins)
        .arg(s.losses)
        .arg(s.longestLosingStreak)
        .arg(n(s.profit), n(s.balance), n(s.maxDrawdown), n(s.maxMultiplier), stopText(s.stoppedBy));
}

void BacktestWindow::exportCsv() {
    // An empty name, from a cancelled dialog or a missing source, exports nothing.
    const QString name = m_saveName ? m_saveName() : QString();
    if (name.isEmpty()) return;
    QFile file(name);
    // Writes the rounds of the last finished run, prefixed with the UTF-8 byte order mark.
    const std::string text = std::string(kUtf8Bom) + backtestCsv(m_rounds);
    // A failed open or a short write is reported in the summary label, not in a dialog.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
        m_summaryLabel->setText(QStringLiteral("无法写入文件：%1").arg(name));
}

}  // namespace brennix::gui
