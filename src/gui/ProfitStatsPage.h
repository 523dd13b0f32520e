#pragma once
// The page "盈亏统计": the running profit of this session as a live line beside the running
// expected value, the figures of this session, today and the whole journal, and the last
// bets of the journal. It reads journal.csv once, in one pass, and then follows the
// engine's settlements; of the journal it keeps only the running figures and the last bets
// it shows, whatever the journal's length.

#include "betting/BetJournal.h"
#include "betting/JournalReport.h"
#include "core/Signal.h"

#include <QWidget>

#include <deque>
#include <string>

class QLabel;
class QTableWidget;

namespace brennix {
class Engine;
}

namespace brennix::gui {

class ProfitChart;

class ProfitStatsPage : public QWidget {
    Q_OBJECT
  public:
    explicit ProfitStatsPage(Engine& engine, QWidget* parent = nullptr);

    ProfitChart* chart() const { return m_chart; }
    QTableWidget* figuresTable() const { return m_figures; }
    QTableWidget* lastBetsTable() const { return m_lastBets; }
    // Reads journal.csv again (the button "重读日志").
    void reloadJournal();

    // The chart's lines.
    static constexpr int kProfitLine = 0;
    static constexpr int kEvLine = 1;
    // The rows of the figures table and the bets shown in the table of the last bets.
    enum FiguresRow { SessionRow = 0, TodayRow, JournalRow };
    static constexpr int kLastBets = 50;

  private:
    QWidget* buildContents();
    void onBetRecorded(const SettledBet& bet);
    void addJournalRow(const SettledBet& row);
    void noteJournalWritten();
    void showFigures();
    void showLastBets();

    Engine& m_engine;
    ProfitChart* m_chart = nullptr;
    QTableWidget* m_figures = nullptr;
    QTableWidget* m_lastBets = nullptr;
    QLabel* m_journalNote = nullptr;
    FiguresTally m_session;
    FiguresTally m_today;
    FiguresTally m_journal;
    std::string m_day;                 // the day of m_today, "YYYY-MM-DD"
    std::deque<SettledBet> m_lastRows;  // at most kLastBets, oldest first
    Subscription m_subscription;
};

}  // namespace brennix::gui
