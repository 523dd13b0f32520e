/*
 * A non-modal algorithm-search dialog over a DrawList built from the engine's history and a list
 * of result rows. Both are shown through TextTableModel subclasses, which need refresh() after
 * each change. "搜索" runs analysis::searchFormulas on a std::thread over a copy of the draw list;
 * found rows and progress come back as queued calls to appendFound, and finishSearch joins the
 * thread. A one-second timer updates the countdown label and extends the draw list with new draws,
 * scoring the results against each one. While a search runs, closing is refused, and the
 * destructor sets the stop flag and joins.
 */
#include "SearchWindow.h"

#include "TextTableModel.h"
#include "analysis/AlgorithmSearch.h"
#include "analysis/SearchCategory.h"
#include "engine/Engine.h"
#include "core/Text.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace brennix::gui {
namespace {

using analysis::RowMark;

QString qt(const std::string& utf8) { return QString::fromStdString(utf8); }

// The mark of a draw-list row: a green disc for a hit, a red one with a cross for a miss,
// an amber one with "?" for the coming draw.
QPixmap markPixmap(RowMark mark) {
    // The three pixmaps are painted by this lambda once, on the first call, and returned as copies
    // after that.
    static const auto paint = [](QColor colour, const QString& sign) {
        QPixmap pixmap(14, 14);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(1, 1, 12, 12);
        painter.setPen(Qt::white);
        QFont font = painter.font();
        font.setPixelSize(10);
        font.setBold(true);
        painter.setFont(font);
        painter.drawText(QRect(0, 0, 14, 14), Qt::AlignCenter, sign);
        return pixmap;
    };
    static const QPixmap hit = paint(QColor(0, 150, 60), QStringLiteral("✓"));
    static const QPixmap miss = paint(QColor(210, 40, 40), QStringLiteral("×"));
    static const QPixmap pending = paint(QColor(230, 150, 0), QStringLiteral("?"));
    switch (mark) {
        case RowMark::Hit:
            return hit;
        case RowMark::Miss:
            return miss;
        case RowMark::Pending:
            return pending;
        // Any other mark gives a null pixmap, which data() turns into an empty QVariant, so no
        // icon is drawn.
        default:
            return {};
    }
}

// The draw list shows each row's mark beside its issue number.
class DrawListModel : public TextTableModel {
  public:
    DrawListModel(const analysis::DrawList& list, QObject* parent)
        : TextTableModel(list, parent), m_list(list) {}
    QVariant data(const QModelIndex& index, int role) const override {
        // Only column 0 carries the icon, and only for rows that the list still has.
        if (role == Qt::DecorationRole && index.isValid() && index.column() == 0 &&
            index.row() < m_list.rowCount()) {
            const QPixmap pixmap = markPixmap(m_list.mark(index.row()));
            return pixmap.isNull() ? QVariant() : QVariant(pixmap);
        }
        return TextTableModel::data(index, role);
    }

  private:
    // Refers to the window's own list rather than a copy, so changes from showFormula and
    // followLiveDraws appear after refresh().
    const analysis::DrawList& m_list;
};

QLabel* linkLabel(const QString& caption, QWidget* parent) {
    // The "#" target is never opened; clicks arrive through linkActivated, because external links
    // are not enabled.
    auto* label = new QLabel(QStringLiteral("<a href=\"#\">%1</a>").arg(caption), parent);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    return label;
}

// The search settings file sits in the program folder; it is read at construction and written by
// "保存设置".
std::filesystem::path setIniOf(const Engine& engine) { return engine.programDir() / "set.ini"; }

}  // namespace

SearchWindow::SearchWindow(Engine& engine, QWidget* parent)
    : QDialog(parent),
      m_engine(engine),
      m_draws(analysis::DrawList::fromHistory(engine.history())) {
    setWindowTitle(QStringLiteral("算法搜索"));
    setModal(false);
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    // Every notice of the window goes through m_notice, which shows an information box over this
    // window.
    m_notice = [this](const QString& title, const QString& text) {
        QMessageBox::information(this, title, text);
    };
    // Captures the engine by reference and reads the current round's countdown each time the timer
    // fires.
    m_countdown = [&engine] {
        return QString::fromStdString(engine.roundParameters().value(param::Countdown));
    };

    auto* middle = new QVBoxLayout;
    middle->addWidget(buildConditionsGroup());
    middle->addWidget(buildResultsGroup(), 1);

    m_report = new QPlainTextEdit(this);
    m_report->setFixedWidth(150);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(buildDrawListGroup(), 1);
    layout->addLayout(middle);
    layout->addWidget(m_report);
    resize(1000, 620);

    // Applied only after all groups are built, since applySettings writes into every control.
    applySettings(analysis::loadSearchSettings(setIniOf(m_engine)));

    m_followTimer = new QTimer(this);
    // Polls once a second; each tick updates the countdown and checks the history for new draws.
    m_followTimer->setInterval(1000);
    connect(m_followTimer, &QTimer::timeout, this, &SearchWindow::followLiveDraws);
    m_followTimer->start();
}

SearchWindow::~SearchWindow() {
    // Setting the flag first lets searchFormulas, which was given m_stop, end early instead of the
    // destructor waiting out the whole search.
    m_stop = true;
    if (m_worker.joinable()) m_worker.join();
}

QWidget* SearchWindow::buildDrawListGroup() {
    auto* group =
        new QGroupBox(QStringLiteral("分析图                                     算法胜负"), this);
    m_drawModel = new DrawListModel(m_draws, this);
    m_drawView = new QTableView(group);
    setUpReportView(m_drawView, m_drawModel);
    m_drawView->setColumnWidth(0, 100);
    m_drawView->setMinimumWidth(320);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_drawView);
    return group;
}

QWidget* SearchWindow::buildConditionsGroup() {
    auto* group = new QGroupBox(QStringLiteral("搜索算法条件"), this);
    auto* grid = new QGridLayout(group);
    m_largestOffset = new QLineEdit(group);
    m_scoredRows = new QLineEdit(group);
    m_category = new QComboBox(group);
    for (const auto& caption : analysis::categoryCaptions()) m_category->addItem(qt(caption));
    grid->addWidget(new QLabel(QStringLiteral("搜索期数"), group), 0, 0);
    grid->addWidget(m_largestOffset, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("计算期数"), group), 0, 2);
    grid->addWidget(m_scoredRows, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("搜索类别"), group), 1, 0);
    grid->addWidget(m_category, 1, 1);

    // One row per statistic, starting at grid row 2. The three vectors are parallel, indexed by
    // statistic, and settingsFromControls and applySettings walk them with the same index.
    for (int s = 0; s < analysis::StatisticCount; ++s) {
        auto* check = new QCheckBox(qt(analysis::statisticCaptions()[s]), group);
        auto* comparison = new QComboBox(group);
        for (const auto& caption : analysis::comparisonCaptions()) comparison->addItem(qt(caption));
        auto* value = new QLineEdit(group);
        m_conditionChecks.push_back(check);
        m_conditionOperators.push_back(comparison);
        m_conditionValues.push_back(value);
        grid->addWidget(check, 2 + s, 0, 1, 2);
        grid->addWidget(comparison, 2 + s, 2);
        grid->addWidget(value, 2 + s, 3);
    }

    m_searchButton = new QPushButton(QStringLiteral("搜索"), group);
    m_stopButton = new QPushButton(QStringLiteral("停止"), group);
    connect(m_searchButton, &QPushButton::clicked, this, &SearchWindow::startSearch);
    connect(m_stopButton, &QPushButton::clicked, this, &SearchWindow::stopSearch);
    grid->addWidget(m_searchButton, 6, 0, 1, 2);
    grid->addWidget(m_stopButton, 6, 2, 1, 2);

    m_progress = new QProgressBar(group);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    grid->addWidget(m_progress, 7, 0, 1, 4);

    m_countdownLabel = new QLabel(group);
    auto* save = linkLabel(QStringLiteral("保存设置"), group);
    connect(save, &QLabel::linkActivated, this, [this] { saveSettings(); });
    grid->addWidget(new QLabel(QStringLiteral("开奖时间"), group), 8, 0);
    grid->addWidget(m_countdownLabel, 8, 1);
    grid->addWidget(save, 8, 3, Qt::AlignRight);
    return group;
}

QWidget* SearchWindow::buildResultsGroup() {
    auto* group = new QGroupBox(QStringLiteral("搜索结果(双击列表可查看详细)"), this);
    m_resultModel = new TextTableModel(m_results, this);
    m_resultView = new QTableView(group);
    setUpReportView(m_resultView, m_resultModel);
    m_resultView->horizontalHeader()->setSectionsClickable(true);
    connect(m_resultView->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) {
                // Sorting reorders m_results itself; the model then only re-reads it.
                m_results.sortByColumn(column);
                resultsChanged();
            });
    connect(m_resultView, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double click past the list's end, or on a row without a formula, does nothing.
        if (!index.isValid() || index.row() >= m_results.rowCount()) return;
        const std::string& formula = m_results.row(index.row()).formula;
        if (!formula.empty()) showFormula(qt(formula));
    });
    connect(m_resultView, &QWidget::customContextMenuRequested, this,
            &SearchWindow::showResultMenu);

    m_formulaBox = new QLineEdit(QStringLiteral("如:3+1+9"), group);
    auto* view = new QPushButton(QStringLiteral("查看"), group);
    auto* add = new QPushButton(QStringLiteral("添加"), group);
    auto* random = new QPushButton(QStringLiteral("随机"), group);
    auto* clear = linkLabel(QStringLiteral("清空"), group);
    for (auto* button : {view, add, random}) button->setFixedWidth(48);
    connect(view, &QPushButton::clicked, this, [this] { showFormula(m_formulaBox->text()); });
    connect(add, &QPushButton::clicked, this, &SearchWindow::addFormula);
    connect(random, &QPushButton::clicked, this, &SearchWindow::randomFormula);
    connect(clear, &QLabel::linkActivated, this, [this] { clearResults(); });

    auto* formulaRow = new QHBoxLayout;
    formulaRow->addWidget(new QLabel(QStringLiteral("输入算法"), group));
    formulaRow->addWidget(m_formulaBox, 1);
    formulaRow->addWidget(view);
    formulaRow->addWidget(add);
    formulaRow->addWidget(random);
    formulaRow->addWidget(clear);

    auto* layout = new QVBoxLayout(group);
    layout->addWidget(m_resultView, 1);
    layout->addLayout(formulaRow);
    return group;
}

void SearchWindow::showResultMenu(const QPoint& position) {
    QMenu menu(this);
    // Read when the menu opens, so "删除算法" removes the row that was current at that moment.
    const int row = m_resultView->currentIndex().row();  // "删除算法" acts on the selected row
    menu.addAction(QStringLiteral("计算当前列表中压号比例"), this, &SearchWindow::writeRatioReport);
    menu.addAction(QStringLiteral("删除算法"), this, [this, row] {
        m_results.removeRow(row);
        resultsChanged();
    });
    menu.addAction(QStringLiteral("清除已中奖算法"), this, [this] {
        m_results.removeWon();
        resultsChanged();
    });
    menu.addAction(QStringLiteral("清除未中奖算法"), this, [this] {
        m_results.removeLost();
        resultsChanged();
    });
    menu.exec(m_resultView->viewport()->mapToGlobal(position));
}

// The fields are kept as typed text; requestOf and searchRangeError do the parsing.
analysis::SearchSettings SearchWindow::settingsFromControls() const {
    analysis::SearchSettings settings;
    settings.largestOffset = m_largestOffset->text().toStdString();
    settings.scoredRows = m_scoredRows->text().toStdString();
    settings.category = category();
    for (int s = 0; s < analysis::StatisticCount; ++s) {
        settings.conditions[s] = {m_conditionChecks[s]->isChecked(),
                                  m_conditionOperators[s]->currentIndex(),
                                  m_conditionValues[s]->text().toStdString()};
    }
    return settings;
}

void SearchWindow::applySettings(const analysis::SearchSettings& settings) {
    m_largestOffset->setText(qt(settings.largestOffset));
    m_scoredRows->setText(qt(settings.scoredRows));
    // The stored category passes through validCategory before it selects a combo item.
    m_category->setCurrentIndex(analysis::validCategory(settings.category));
    for (int s = 0; s < analysis::StatisticCount; ++s) {
        m_conditionChecks[s]->setChecked(settings.conditions[s].checked);
        m_conditionOperators[s]->setCurrentIndex(settings.conditions[s].comparison);
        m_conditionValues[s]->setText(qt(settings.conditions[s].value));
    }
}

int SearchWindow::category() const { return analysis::validCategory(m_category->currentIndex()); }

void SearchWindow::notify(const QString& text) { m_notice(QStringLiteral("提示"), text); }

QString SearchWindow::reportText() const { return m_report->toPlainText(); }

QString SearchWindow::countdownText() const { return m_countdownLabel->text(); }

void SearchWindow::startSearch() {
    // m_searching lasts from the start until finishSearch, and m_busy until the worker's search
    // returns; either one blocks a second start.
    if (m_searching || m_busy) return;
    const analysis::SearchSettings settings = settingsFromControls();
    const analysis::SearchRequest request = analysis::requestOf(settings);
    if (auto refusal =
            analysis::searchRangeError(m_draws, request.largestOffset, settings.scoredRows)) {
        notify(qt(*refusal));
        return;
    }
    m_results.clear();
    resultsChanged();
    m_searchButton->setEnabled(false);
    m_progress->setValue(0);
    // Cleared so that a stop from an earlier search does not end this one at once.
    m_stop = false;
    m_busy = true;
    m_searching = true;
    // A finished worker whose finishSearch has not run yet is joined here, because assigning to a
    // joinable std::thread calls std::terminate.
    if (m_worker.joinable()) m_worker.join();
    // The worker searches a snapshot, so the timer may extend the window's list meanwhile.
    m_worker = std::thread([this, snapshot = m_draws, request] {
        analysis::searchFormulas(
            snapshot, request, m_stop,
            [this](int percent, const std::vector<analysis::FoundFormula>& found) {
                std::vector<analysis::ResultRow> rows;
                for (const auto& formula : found) rows.push_back(formula.row());
                // The rows are moved into the queued call, so m_results and the progress bar
                // change only on the window's thread.
                QMetaObject::invokeMethod(
                    this, [this, rows = std::move(rows), percent] { appendFound(rows, percent); },
                    Qt::QueuedConnection);
            });
        // m_busy is cleared on the worker before finishSearch is queued; m_searching stays true
        // until finishSearch runs.
        m_busy = false;
        QMetaObject::invokeMethod(
            this, [this] { finishSearch(); }, Qt::QueuedConnection);
    });
}

void SearchWindow::appendFound(const std::vector<analysis::ResultRow>& rows, int percent) {
    for (const auto& row : rows) m_results.append(row);
    if (!rows.empty()) resultsChanged();
    // After "停止", the bar stays at the 100 set by stopSearch, while rows that arrive late are
    // still appended.
    if (!m_stop) m_progress->setValue(percent);
}

void SearchWindow::finishSearch() {
    // The worker queues this call as its last step, so the join returns once the thread has ended.
    if (m_worker.joinable()) m_worker.join();
    m_searching = false;
    m_searchButton->setEnabled(true);
}

void SearchWindow::stopSearch() {
    m_stop = true;
    // The bar jumps to 100 at once; the thread ends when the search sees the flag, and
    // finishSearch enables "搜索" again.
    m_progress->setValue(100);
}

void SearchWindow::resultsChanged() { m_resultModel->refresh(); }

void SearchWindow::showFormula(const QString& formula) {
    // The formula is marked on the window's draw list, using the scored-rows field and the current
    // category, then the draw model is refreshed.
    m_draws.showFormula(formula.toStdString(), readWhole(m_scoredRows->text().toStdString()),
                        category());
    m_drawModel->refresh();
}

void SearchWindow::followLiveDraws() {
    if (m_countdown) m_countdownLabel->setText(m_countdown());
    // When no new draw has arrived, only the countdown label changes on this tick.
    if (!m_draws.followNewest(m_engine.history(), category())) return;
    // The results are scored against the new draw before both views refresh.
    m_results.scoreNewDraw(m_draws, category());
    m_drawModel->refresh();
    resultsChanged();
}

void SearchWindow::addFormula() {
    m_results.appendFormula(m_formulaBox->text().toStdString());
    resultsChanged();
}

void SearchWindow::randomFormula() {
    // Each of the three numbers is drawn between 1 and the value of the "搜索期数" field; the
    // generator is reseeded on every click.
    const long long largest = readWhole(m_largestOffset->text().toStdString());
    Random& random = m_engine.random();
    random.reseed();
    const long long x = random.between(1, largest);
    const long long y = random.between(1, largest);
    const long long z = random.between(1, largest);
    m_formulaBox->setText(qt(analysis::formulaText(x, y, z)));
}

void SearchWindow::clearResults() {
    m_results.clear();
    resultsChanged();
}

void SearchWindow::saveSettings() {
    if (analysis::saveSearchSettings(setIniOf(m_engine), settingsFromControls()))
        notify(QStringLiteral("所有设置已保存"));
    else
        notify(QStringLiteral("设置未能写入set.ini，请检查程序文件夹是否可写"));
}

void SearchWindow::writeRatioReport() {
    const std::string report = analysis::ratioReport(m_results, m_draws, category());
    // The report's CR LF line ends become LF for the text box.
    m_report->setPlainText(qt(replaceAll(report, "\r\n", "\n")));
}

void SearchWindow::closeEvent(QCloseEvent* event) {
    // Closing is refused while m_searching is set. reject() keeps the same rule, because Esc calls
    // reject() without a close event.
    if (m_searching) {
        notify(QStringLiteral("请等待算法搜索完成再关闭窗口"));
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void SearchWindow::reject() {
    if (m_searching) {
        notify(QStringLiteral("请等待算法搜索完成再关闭窗口"));
        return;
    }
    QDialog::reject();
}

}  // namespace brennix::gui
