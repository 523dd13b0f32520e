/*
 * Builds the profit page and keeps its three tallies current. The constructor builds the chart and
 * both tables, subscribes to the journal's betRecorded signal, then reloads the journal, which
 * rebuilds the today and whole-journal tallies and the last rows in one pass through
 * addJournalRow. Each settled bet after that goes through onBetRecorded, which feeds the session
 * tally, the same addJournalRow and the chart's two lines, then redraws both tables. Only live
 * bets feed the session tally, so a reload leaves it and the chart as they were.
 */
#include "ProfitStatsPage.h"

#include "ProfitChart.h"
#include "core/Text.h"
#include "engine/Engine.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>


namespace brennix::gui {
namespace {

QString text(const std::string& utf8) { return QString::fromStdString(utf8); }
QString coins(double value) { return text(formatNumber(value)); }

// Every table is read-only, selects whole rows and stretches its columns; rows are 20 pixels high,
// which the fixed height of the figures table counts on.
QTableWidget* readOnlyTable(const QStringList& headers) {
    auto* table = new QTableWidget(0, static_cast<int>(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setDefaultSectionSize(20);
    return table;
}

void setCell(QTableWidget* table, int row, int column, const QString& value) {
    auto* item = new QTableWidgetItem(value);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->setItem(row, column, item);
}

// Tooltip of a point on the profit line: the bet's issue, its own profit, the session total after
// it and its expected value.
QString profitTip(const SettledBet& bet, double running) {
    return QStringLiteral("第%1期 盈亏 %2 累计 %3 期望盈亏 %4")
        .arg(text(bet.issue), coins(bet.profit), coins(running), text(evText(bet.ev)));
}

}  // namespace

ProfitStatsPage::ProfitStatsPage(Engine& engine, QWidget* parent)
    : QWidget(parent), m_engine(engine) {
    setObjectName(QStringLiteral("盈亏统计"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Scrolls rather than squeezes on a small screen.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(buildContents());
    layout->addWidget(scroll);
    m_subscription = m_engine.journal().betRecorded.connect(
        [this](const SettledBet& bet) { onBetRecorded(bet); });
    // reloadJournal writes into the widgets made by buildContents, so it runs only after they
    // exist.
    reloadJournal();
}

QWidget* ProfitStatsPage::buildContents() {
    auto* contents = new QWidget;
    contents->setMinimumSize(640, 620);
    auto* layout = new QVBoxLayout(contents);
    layout->setContentsMargins(4, 4, 4, 4);

    m_chart = new ProfitChart;
    m_chart->setObjectName(QStringLiteral("盈亏曲线"));
    m_chart->setAxisTitles(QStringLiteral("本次投注"), QStringLiteral("金币"));
    m_chart->setEmptyText(QStringLiteral("本次运行还没有结算的投注"));
    m_chart->addLine(QStringLiteral("本次盈亏"), QPen(QColor(0, 90, 200), 2));
    m_chart->addLine(QStringLiteral("期望盈亏"), QPen(QColor(230, 120, 0), 1.5, Qt::DashLine));
    m_chart->setToolTip(QStringLiteral("拖动鼠标框选放大，滚轮缩放，右键缩小，双击显示全部"));
    layout->addWidget(m_chart, 3);

    m_figures = readOnlyTable({QStringLiteral("投注次数"), QStringLiteral("赢"),
                               QStringLiteral("输"), QStringLiteral("盈亏"),
                               QStringLiteral("最大回撤"), QStringLiteral("最长连输"),
                               QStringLiteral("最大倍数"), QStringLiteral("期望盈亏")});
    m_figures->setObjectName(QStringLiteral("盈亏数字"));
    m_figures->setRowCount(3);
    m_figures->setVerticalHeaderLabels(
        {QStringLiteral("本次"), QStringLiteral("今天"), QStringLiteral("全部日志")});
    // Header, plus three 20-pixel rows, plus a small margin, so all three rows show without a
    // scroll bar.
    m_figures->setFixedHeight(m_figures->horizontalHeader()->sizeHint().height() + 3 * 20 + 4);
    layout->addWidget(m_figures);

    auto* row = new QHBoxLayout;
    m_journalNote = new QLabel;
    m_journalNote->setWordWrap(true);
    row->addWidget(m_journalNote, 1);
    auto* fitAll = new QPushButton(QStringLiteral("显示全部"));
    fitAll->setObjectName(QStringLiteral("显示全部"));
    fitAll->setToolTip(QStringLiteral("曲线缩放后回到显示全部投注"));
    connect(fitAll, &QPushButton::clicked, m_chart, &ProfitChart::resetZoom);
    row->addWidget(fitAll);
    auto* reload = new QPushButton(QStringLiteral("重读日志"));
    connect(reload, &QPushButton::clicked, this, &ProfitStatsPage::reloadJournal);
    row->addWidget(reload);
    layout->addLayout(row);

    m_lastBets =
        readOnlyTable({QStringLiteral("时间"), QStringLiteral("网站"), QStringLiteral("游戏"),
                       QStringLiteral("期号"), QStringLiteral("投注"), QStringLiteral("倍数"),
                       QStringLiteral("中奖"), QStringLiteral("盈亏"), QStringLiteral("余额"),
                       QStringLiteral("期望盈亏")});
    m_lastBets->setObjectName(QStringLiteral("最近投注"));
    m_lastBets->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(m_lastBets, 2);
    return contents;
}

void ProfitStatsPage::reloadJournal() {
    // The day of the today row is the first ten characters of the local time, the YYYY-MM-DD part;
    // the rows read below are matched against it.
    m_day = localTimeNow().substr(0, 10);
    auto forget = [this] {
        m_today = {};
        m_journal = {};
        m_lastRows.clear();
    };
    // The session tally and the chart are left alone: only what the journal gave is reset.
    forget();
    long long skipped = 0;
    FileProblem problem = FileProblem::None;
    const std::filesystem::path file = m_engine.journal().file();
    // Each good row goes to addJournalRow as it is read, so only the tallies and the last
    // kLastBets rows are kept; each skipped line only bumps the counter.
    const JournalRead read = readJournal(
        file, [this](const SettledBet& row) { addJournalRow(row); },
        [&skipped](long long) { ++skipped; }, &problem);
    if (read == JournalRead::Read) {
        QString note = QStringLiteral("投注日志: %1").arg(text(file.string()));
        if (skipped > 0)
            note += QStringLiteral("（%1行不完整或不是投注记录，已跳过）").arg(skipped);
        m_journalNote->setText(note);
    } else {
        forget();  // what a read that failed half-way gave
        m_journalNote->setText(
            problem == FileProblem::Missing
                ? QStringLiteral("还没有投注日志，第一注结算后写入 %1").arg(text(file.string()))
                : text(journalReadError(file, read, problem)));
    }
    showFigures();
    showLastBets();
}

void ProfitStatsPage::addJournalRow(const SettledBet& row) {
    m_journal.add(row);
    if (rowSelected(row, "", m_day)) m_today.add(row);
    m_lastRows.push_back(row);
    // Keeps the window at kLastBets: the 51st row pushes out the oldest, leaving 50.
    if (m_lastRows.size() > static_cast<std::size_t>(kLastBets)) m_lastRows.pop_front();
}

void ProfitStatsPage::onBetRecorded(const SettledBet& bet) {
    noteJournalWritten();
    // Days compare as YYYY-MM-DD strings, which sort in date order; a bet whose day is earlier
    // than m_day resets nothing.
    const std::string day = bet.time.substr(0, 10);
    if (day > m_day) {  // past midnight: a new day's figures
        m_day = day;
        // m_today is reset before addJournalRow below, so the bet that crossed midnight is the
        // first one in the new day's tally.
        m_today = {};
    }
    m_session.add(bet);
    addJournalRow(bet);
    const JournalFigures& session = m_session.figures();
    // x is the session's bet count after this bet, so the first settled bet is drawn at 1, and
    // both lines get a point at the same x.
    const double x = static_cast<double>(session.bets);
    // The chart keeps a zoom the user chose when a point is appended, and otherwise rescales to
    // show every point.
    m_chart->appendPoint(kProfitLine, {x, session.profit}, profitTip(bet, session.profit));
    m_chart->appendPoint(
        kEvLine, {x, session.ev},
        QStringLiteral("第%1期 累计期望盈亏 %2").arg(text(bet.issue), text(evText(session.ev))));
    showFigures();
    showLastBets();
}

// The first settled bet has just written the journal that was not there yet.
void ProfitStatsPage::noteJournalWritten() {
    // Only the note set for a missing journal starts with this text, so any other note, a read
    // error included, stays as it is.
    if (!m_journalNote->text().startsWith(QStringLiteral("还没有投注日志"))) return;
    m_journalNote->setText(
        QStringLiteral("投注日志: %1").arg(text(m_engine.journal().file().string())));
}

void ProfitStatsPage::showFigures() {
    // The order matches the FiguresRow rows: session, today, whole journal; the eight cells follow
    // the eight headers.
    const FiguresTally* tallies[] = {&m_session, &m_today, &m_journal};
    for (int r = 0; r < 3; ++r) {
        const JournalFigures& f = tallies[r]->figures();
        const QString cells[] = {QString::number(f.bets),   QString::number(f.wins),
                                 QString::number(f.losses), coins(f.profit),
                                 coins(f.maxDrawdown),      QString::number(f.longestLosingStreak),
                                 coins(f.maxMultiplier),    text(evText(f.ev))};
        for (int c = 0; c < 8; ++c) setCell(m_figures, r, c, cells[c]);
    }
}

// Newest on top.
void ProfitStatsPage::showLastBets() {
    const int shown = static_cast<int>(m_lastRows.size());
    m_lastBets->setRowCount(shown);
    for (int r = 0; r < shown; ++r) {
        // Walks the deque from its back, so the newest bet is row 0; with 50 rows, row 0 shows
        // m_lastRows[49] and row 49 the oldest.
        const SettledBet& bet = m_lastRows[m_lastRows.size() - 1 - static_cast<std::size_t>(r)];
        // Any 'T' in the stored time is shown as a space.
        const QString cells[] = {text(bet.time).replace(QLatin1Char('T'), QLatin1Char(' ')),
                                 text(bet.site),
                                 text(bet.game),
                                 text(bet.issue),
                                 coins(bet.total),
                                 text(bet.multiplier),
                                 coins(bet.won),
                                 coins(bet.profit),
                                 coins(bet.balance),
                                 text(evText(bet.ev))};
        for (int c = 0; c < 10; ++c) setCell(m_lastBets, r, c, cells[c]);
    }
}

}  // namespace brennix::gui
