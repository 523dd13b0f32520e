// The page "盈亏统计" over a scripted run of the test game: the chart follows the journal's
// running profit and expected value, the figures and the last bets come from the journal;
// the backtest's balance curve is drawn by the same chart; the board shows its "期望盈亏".

#include "BalanceCurve.h"
#include "BetBoardPanel.h"
#include "MainWindow.h"
#include "ProfitChart.h"
#include "ProfitStatsPage.h"
#include "betting/JournalReport.h"
#include "core/CsvExport.h"
#include "core/IniFile.h"
#include "core/Text.h"
#include "support/QtTestMain.h"
#include "support/Window.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableWidget>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QValueAxis>

#include <cmath>

#include <fstream>

using namespace brennix;
using namespace brennix::gui;
using namespace brennix::test;

class ProfitStatsPageTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void theChartFollowsTheJournalOfAScriptedRun();
    void theBacktestCurveIsTheSameChart();
    void theBoardShowsItsExpectedValue();
    void roundTicksZoomInsideTheDataAndTheFirstRowTakesTheCaption();
};

namespace {

void writeConfig(const std::filesystem::path& dir) {
    writeSettings(dir, testGameBetting());
    writeSettings(dir, {{"download", "1"}});
}

QString cell(QTableWidget* table, int row, int column) {
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text() : QString();
}

}  // namespace

void ProfitStatsPageTest::theChartFollowsTheJournalOfAScriptedRun() {
    ProgramFolder folder;
    writeConfig(folder.path());
    // Two bets of an earlier run: one of an earlier day, one of today.
    const std::string today = localTimeNow().substr(0, 10);
    std::ofstream(folder.path() / "journal.csv", std::ios::binary)
        << kUtf8Bom << kJournalHeader << "\n"
        << "2020-01-01T10:00:00,www.a.cn,pc28,9001,1000,1,0,-1000,99000,-2.00\n"
        << today << "T00:00:01,www.a.cn,pc28,9002,1000,1,5000,4000,103000,-3.00\n";
    MainWindow window;
    window.setPrompter(std::make_unique<ScriptedPrompter>());
    window.resize(1024, 768);
    window.show();
    window.pressTabButton(MainWindow::StatsTab);
    QVERIFY(window.chooseGameById(QStringLiteral("qz28")));
    window.login();
    window.startAutoBetting();
    ProfitStatsPage* page = window.statsPage();
    ProfitChart* chart = page->chart();
    for (int tick = 0; tick < 400 && chart->points(ProfitStatsPage::kProfitLine).size() < 8; ++tick)
        window.countdownTick();

    std::vector<SettledBet> rows;
    QCOMPARE(readJournal(folder.path() / "journal.csv",
                         [&rows](const SettledBet& row) { rows.push_back(row); }, {}),
             JournalRead::Read);
    const std::vector<SettledBet> session(rows.begin() + 2, rows.end());
    QVERIFY(session.size() >= 8);
    const RunningTotals totals = runningTotals(session);
    const QList<QPointF> profit = chart->points(ProfitStatsPage::kProfitLine);
    const QList<QPointF> ev = chart->points(ProfitStatsPage::kEvLine);
    QCOMPARE(profit.size(), static_cast<qsizetype>(session.size()));
    QCOMPARE(ev.size(), profit.size());
    for (qsizetype i = 0; i < profit.size(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        QCOMPARE(profit[i], QPointF(static_cast<double>(i + 1), totals.profit[at]));
        QVERIFY(std::abs(ev[i].y() - totals.ev[at]) < 1e-9);
    }
    // The hover tooltip names the issue and the profit of the nearest bet.
    const SettledBet& last = session.back();
    const QString tip =
        chart->tipNear(ProfitStatsPage::kProfitLine, profit.back() + QPointF(0.3, 7));
    QVERIFY2(tip.startsWith(QStringLiteral("第%1期 盈亏 %2 ")
                                .arg(QString::fromStdString(last.issue),
                                     QString::fromStdString(formatNumber(last.profit)))),
             qPrintable(tip));

    // Figures: this session, today (the session and the bet of today), the whole journal.
    QTableWidget* figures = page->figuresTable();
    const JournalFigures mine = journalFigures(session);
    QCOMPARE(cell(figures, ProfitStatsPage::SessionRow, 0), QString::number(session.size()));
    QCOMPARE(cell(figures, ProfitStatsPage::SessionRow, 3),
             QString::fromStdString(formatNumber(mine.profit)));
    QCOMPARE(cell(figures, ProfitStatsPage::SessionRow, 7),
             QString::fromStdString(evText(mine.ev)));
    QCOMPARE(cell(figures, ProfitStatsPage::TodayRow, 0), QString::number(session.size() + 1));
    QCOMPARE(cell(figures, ProfitStatsPage::JournalRow, 0), QString::number(session.size() + 2));
    QCOMPARE(cell(figures, ProfitStatsPage::JournalRow, 3),
             QString::fromStdString(formatNumber(mine.profit + 3000)));
    // The last bets, newest on top.
    QTableWidget* bets = page->lastBetsTable();
    QCOMPARE(bets->rowCount(), static_cast<int>(session.size()) + 2);
    QCOMPARE(cell(bets, 0, 3), QString::fromStdString(last.issue));
    QCOMPARE(cell(bets, bets->rowCount() - 1, 3), QStringLiteral("9001"));
    // On a small screen the page scrolls instead of squeezing its chart.
    QVERIFY(page->findChild<QScrollArea*>() != nullptr);
    QVERIFY(chart->height() >= chart->minimumHeight());
    if (qEnvironmentVariableIsSet("BRENNIX_SCREENSHOTS"))
        window.grab().save(qEnvironmentVariable("BRENNIX_SCREENSHOTS") +
                           QStringLiteral("/brennix-stats.png"));
}

void ProfitStatsPageTest::theBacktestCurveIsTheSameChart() {
    BalanceCurve curve;
    std::vector<BacktestRound> rounds;
    const double balances[] = {1500, 900, 400, 1200};
    for (int i = 0; i < 4; ++i) {
        BacktestRound r;
        r.round = i + 1;
        r.issue = std::to_string(5001 + i);
        r.balance = balances[i];
        r.profit = static_cast<long long>(balances[i] - (i == 0 ? 1000 : balances[i - 1]));
        rounds.push_back(r);
    }
    curve.setRounds(rounds, 1000, true);
    ProfitChart* chart = &curve;
    // Line 0 is the start balance, line 1 the balance after each round.
    QCOMPARE(chart->points(1),
             (QList<QPointF>{{0, 1000}, {1, 1500}, {2, 900}, {3, 400}, {4, 1200}}));
    QCOMPARE(chart->points(0), (QList<QPointF>{{0, 1000}, {4, 1000}}));
    QCOMPARE(chart->tipNear(1, {2.2, 0}), QStringLiteral("第2局 第5002期 盈亏 -600 余额 900"));
    curve.setRounds({}, 1000, false);
    QVERIFY(chart->points(1).isEmpty());
}

void ProfitStatsPageTest::theBoardShowsItsExpectedValue() {
    ProgramFolder folder;
    MainWindow window;
    window.setPrompter(std::make_unique<ScriptedPrompter>());
    QVERIFY(window.chooseGameById(QStringLiteral("qz28")));
    window.engine().board().setBoxText(13, "1000");
    // 0.075 × floor(1000 × 13.33) − 1000
    QCOMPARE(window.boardPanel()->expectedValue()->text(), QStringLiteral("-0.25"));
    window.engine().board().setBoxText(0, "10");
    QCOMPARE(window.boardPanel()->expectedValue()->text(), QStringLiteral("-0.25"));
    window.engine().board().clearBoard();
    QCOMPARE(window.boardPanel()->expectedValue()->text(), QStringLiteral("0.00"));
}

namespace {

// The labels an axis shows: its ticks from the anchor, one interval apart, inside its range,
// each written as the axis writes it ("%d" or "%.0f").
QStringList tickLabels(const QValueAxis* axis) {
    QStringList labels;
    const double step = axis->tickInterval();
    if (step <= 0) return labels;
    const double first =
        axis->tickAnchor() + std::ceil((axis->min() - axis->tickAnchor()) / step) * step;
    for (double at = first; at <= axis->max() + 1e-9 && labels.size() < 100; at += step)
        labels << QString::asprintf("%.0f", at);
    return labels;
}

// Round ticks: whole numbers one round step apart (1, 2 or 5 times a power of ten), never
// the same label twice, and a handful of them.
void expectRoundTicks(const QValueAxis* axis) {
    QCOMPARE(axis->tickType(), QValueAxis::TicksDynamic);
    const double step = axis->tickInterval();
    const double power = std::pow(10.0, std::floor(std::log10(step)));
    const double factor = step / power;
    QVERIFY2(step >= 1 && (std::abs(factor - 1) < 1e-9 || std::abs(factor - 2) < 1e-9 ||
                           std::abs(factor - 5) < 1e-9),
             qPrintable(QString::number(step)));
    QCOMPARE(std::fmod(axis->tickAnchor(), 1.0), 0.0);
    const QStringList labels = tickLabels(axis);
    QVERIFY2(labels.size() >= 2 && labels.size() <= 13, qPrintable(labels.join(',')));
    QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
}

QRectF shown(const ProfitChart* chart) {
    return QRectF(QPointF(chart->xAxis()->min(), chart->yAxis()->min()),
                  QPointF(chart->xAxis()->max(), chart->yAxis()->max()));
}

}  // namespace

// The chart of a first run: an empty chart has a sensible values axis, bets get whole
// ticks without repeats, no zoom leaves the data and a double click or "显示全部" shows all
// of it again; the note "还没有投注日志…" gives way when the first bet is written.
void ProfitStatsPageTest::roundTicksZoomInsideTheDataAndTheFirstRowTakesTheCaption() {
    ProgramFolder folder;
    writeConfig(folder.path());
    MainWindow window;
    window.setPrompter(std::make_unique<ScriptedPrompter>());
    window.resize(1024, 768);
    window.show();
    window.pressTabButton(MainWindow::StatsTab);
    ProfitStatsPage* page = window.statsPage();
    ProfitChart* chart = page->chart();
    QLabel* note = nullptr;
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->text().startsWith(QStringLiteral("还没有投注日志"))) note = label;
    QVERIFY(note);
    // Empty: a hundred coins either way around 0 over the first ten bets.
    QCOMPARE(chart->chart()->title(), QStringLiteral("本次运行还没有结算的投注"));
    QCOMPARE(shown(chart), QRectF(QPointF(0, -100), QPointF(10, 100)));
    expectRoundTicks(chart->xAxis());
    expectRoundTicks(chart->yAxis());

    QVERIFY(window.chooseGameById(QStringLiteral("qz28")));
    window.login();
    window.startAutoBetting();
    for (int tick = 0; tick < 400 && chart->points(ProfitStatsPage::kProfitLine).isEmpty(); ++tick)
        window.countdownTick();
    QVERIFY(!chart->points(ProfitStatsPage::kProfitLine).isEmpty());
    QVERIFY2(note->text().startsWith(QStringLiteral("投注日志: ")), qPrintable(note->text()));
    QVERIFY(chart->chart()->title().isEmpty());
    for (int tick = 0; tick < 400 && chart->points(ProfitStatsPage::kProfitLine).size() < 7; ++tick)
        window.countdownTick();
    window.stopAutoBetting();
    QCOMPARE(chart->points(ProfitStatsPage::kProfitLine).size(), qsizetype(7));
    const QRectF all = chart->dataRange();
    QCOMPARE(shown(chart), all);
    QCOMPARE(all.left(), 1.0);
    QCOMPARE(all.right(), 7.0);
    expectRoundTicks(chart->xAxis());
    expectRoundTicks(chart->yAxis());
    for (const QPointF& p : chart->points(ProfitStatsPage::kProfitLine))
        QVERIFY(all.top() <= p.y() && p.y() <= all.bottom());

    // Zoomed out, scrolled away, zoomed in to a point: always inside the data.
    chart->chart()->zoom(0.1);
    QTRY_COMPARE(shown(chart), all);
    chart->chart()->zoom(4);
    QTRY_VERIFY(shown(chart).width() < all.width());
    QVERIFY(all.contains(shown(chart)));
    chart->chart()->scroll(-100000, 100000);
    QTRY_VERIFY(shown(chart).left() == all.left());
    QVERIFY(all.contains(shown(chart)));
    chart->chart()->zoom(1000);
    QTRY_VERIFY(shown(chart).width() >= 2.0);
    QVERIFY(all.contains(shown(chart)));
    expectRoundTicks(chart->xAxis());
    // A click is no zoom; a double click shows everything again.
    const QRectF zoomed = shown(chart);
    const QPoint middle = chart->viewport()->rect().center();
    QTest::mouseClick(chart->viewport(), Qt::LeftButton, {}, middle);
    QCoreApplication::processEvents();
    QCOMPARE(shown(chart), zoomed);
    QTest::mouseDClick(chart->viewport(), Qt::LeftButton, {}, middle);
    QCoreApplication::processEvents();
    QCOMPARE(shown(chart), all);
    // So does the button, and the chart follows new points again.
    chart->chart()->zoom(3);
    QTRY_VERIFY(shown(chart) != all);
    QPushButton* fitAll = page->findChild<QPushButton*>(QStringLiteral("显示全部"));
    QVERIFY(fitAll);
    fitAll->click();
    QCOMPARE(shown(chart), all);
    chart->appendPoint(ProfitStatsPage::kProfitLine, {8, all.bottom() + 5000}, QStringLiteral("x"));
    QCOMPARE(shown(chart).right(), 8.0);
    QVERIFY(shown(chart).bottom() >= all.bottom() + 5000);
}

BRENNIX_QTEST_MAIN(ProfitStatsPageTest)
#include "ProfitStatsPageTest.moc"
