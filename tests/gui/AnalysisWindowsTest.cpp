// The analysis windows over a real engine on the offscreen platform: a search run to the
// end, the close refusal while one runs, the live follow-up, the chart and the calculators.
// With BRENNIX_SCREENSHOTS set, each window is also saved there as a PNG.

#include "DoublingCalculator.h"
#include "HotTailChart.h"
#include "ProfitCalculator.h"
#include "SearchWindow.h"
#include "analysis/AlgorithmSearch.h"
#include "analysis/SearchCategory.h"
#include "core/IniFile.h"
#include "engine/Engine.h"
#include "support/Histories.h"
#include "support/QtTestMain.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <random>

using namespace brennix;
using namespace brennix::gui;

namespace {

// Oldest first, issues from 100000; digits from a fixed-seed generator.
std::string historyText(int count, int zeroDigitsFrom = -1) {
    // When zeroDigitsFrom is not -1, it is the index from which draws get digits 000. For example,
    // 140 with 120 makes the 20 newest draws zero.
    return test::randomHistoryText(count, 11, 100000, zeroDigitsFrom);
}

// Does nothing unless BRENNIX_SCREENSHOTS is set. The widget is shown and events are processed
// first, so grab() captures painted content. A failed save fails the test, but QVERIFY returns
// only from this helper.
void saveScreenshot(QWidget& widget, const QString& name) {
    const QString dir = qEnvironmentVariable("BRENNIX_SCREENSHOTS");
    if (dir.isEmpty()) return;
    widget.show();
    QCoreApplication::processEvents();
    QVERIFY(widget.grab().save(QDir(dir).filePath(name + ".png")));
}

// Both values are strings, as typed into the window's boxes, so a test can also pass values no
// number type can hold.
analysis::SearchSettings smallSearch(const char* n, const char* m) {
    analysis::SearchSettings settings;
    settings.largestOffset = n;
    settings.scoredRows = m;
    return settings;
}

}  // namespace

class AnalysisWindowsTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Engine> m_engine;
    QStringList m_notices;

    // Notices go into m_notices instead of a message box, so tests can compare them and nothing
    // blocks the offscreen run.
    std::unique_ptr<SearchWindow> openSearch() {
        auto window = std::make_unique<SearchWindow>(*m_engine);
        window->setNotice(
            [this](const QString& title, const QString& text) { m_notices << title + ":" + text; });
        return window;
    }

  private Q_SLOTS:
    // Runs before every test function, so each test gets a fresh folder, engine, history and
    // notice list.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_engine = std::make_unique<Engine>(m_dir->path().toStdString());
        // The 20 newest draws have digits 000 and sum 0, so every formula wins on them.
        m_engine->history().loadHistory(historyText(140, 120));
        m_notices.clear();
    }

    void searchRunsToTheEndAndListsOneFormulaPerOffsetSum() {
        auto window = openSearch();
        window->applySettings(smallSearch("3", "6"));
        window->startSearch();
        // The search runs in the background: it is still running right after startSearch returns,
        // and the next check polls for up to 5 seconds for it to end.
        QVERIFY(window->isSearching());
        QTRY_VERIFY_WITH_TIMEOUT(!window->isSearching(), 5000);
        const auto& rows = window->results().rows();
        QStringList formulas;
        for (const auto& row : rows) formulas << QString::fromStdString(row.formula);
        // With N = 3 there is one formula per possible offset sum, from 9 (3+3+3) down to 3
        // (1+1+1), listed from the largest sum.
        QCOMPARE(formulas,
                 QStringList({"3+3+3", "3+3+2", "3+3+1", "3+2+1", "3+1+1", "2+1+1", "1+1+1"}));
        QCOMPARE(QString::fromStdString(rows.front().winStreak), QString("5"));
        QVERIFY(m_notices.isEmpty());

        // Since every newest result has sum 0, formula 1+2+3 predicts small for row 1 and that row
        // is marked a hit.
        window->showFormula("1+2+3");
        QCOMPARE(window->drawList().cellText(1, analysis::DrawList::PredictedColumn),
                 std::string("小"));
        QCOMPARE(window->drawList().mark(1), analysis::RowMark::Hit);

        window->writeRatioReport();
        QCOMPARE(window->reportText(), QString("大：0%\n小：100%"));
        saveScreenshot(*window, "search-window");
    }

    void refusesOffsetsBeyondTheDownloadedDraws() {
        auto window = openSearch();
        // Also an N too large for any number type, which brennix-cli search refuses too.
        for (const char* n : {"136", "99999999999999999999"}) {
            m_notices.clear();
            window->applySettings(smallSearch(n, "5"));
            window->startSearch();
            QVERIFY2(!window->isSearching(), n);
            QCOMPARE(m_notices,
                     QStringList("提示:搜索期数和分析图期数不匹配，不能大于已经下载的期数-5"));
        }
    }

    void closingIsRefusedWhileSearchingAndStopEndsTheSearchQuickly() {
        // Loads 700 draws and asks for N and rows of 300 with a LongestWins condition above
        // 100000, so the search is still running when close() is tried.
        m_engine->history().loadHistory(historyText(700));
        auto window = openSearch();
        auto settings = smallSearch("300", "300");
        settings.conditions[analysis::LongestWins] = {true, analysis::Greater, "100000"};
        window->applySettings(settings);
        window->show();
        window->startSearch();
        QVERIFY(window->isSearching());
        // While a search runs, close() must return false and the window must stay shown, with the
        // waiting notice as the only message.
        QVERIFY(!window->close());
        QVERIFY(window->isVisible());
        QCOMPARE(m_notices, QStringList("提示:请等待算法搜索完成再关闭窗口"));

        window->stopSearch();
        // A hang guard only: the stopped search ends at its next check of the stop flag.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isSearching(), 30000);
        QVERIFY(window->close());
    }

    void followsEachNewDrawEverySecond() {
        auto window = openSearch();
        window->applySettings(smallSearch("3", "6"));
        // The countdown the window shows is read from the engine's round parameters.
        m_engine->roundParameters().setValue(param::Countdown, "42");
        window->showFormula("1+1+1");
        window->formulaBox()->setText("1+1+1");
        window->addFormula();
        const int rows = window->drawList().rowCount();
        // With no new draw, following live draws leaves the row count unchanged and only refreshes
        // the countdown.
        window->followLiveDraws();
        QCOMPARE(window->drawList().rowCount(), rows);
        QCOMPARE(window->countdownText(), QString("42"));

        // Appending issue 100140 with digits 9, 9, 9 and sum 27 adds one row. The top row then
        // shows 100141, the issue after the newest draw.
        QVERIFY(m_engine->history().appendDraw("100140", "9", "9", "9", "27"));
        window->followLiveDraws();
        QCOMPARE(window->drawList().rowCount(), rows + 1);
        QCOMPARE(window->drawList().cellText(0, analysis::DrawList::IssueColumn),
                 std::string("100141"));
        QCOMPARE(window->drawList().mark(1),
                 analysis::RowMark::Miss);  // 0 predicted small; 27 is big
        // The formula's streaks restart after the miss: one loss and no current wins.
        QCOMPARE(window->results().row(0).lossStreak, std::string("1"));
        QCOMPARE(window->results().row(0).winStreak, std::string("0"));
    }

    void savedSettingsAreReadBackWhenTheWindowOpens() {
        {
            auto window = openSearch();
            auto settings = smallSearch("12", "80");
            settings.category = analysis::Tail;
            settings.conditions[analysis::CurrentLosses] = {true, analysis::Less, "4"};
            window->applySettings(settings);
            window->saveSettings();
            QCOMPARE(m_notices, QStringList("提示:所有设置已保存"));
        }
        const auto path = m_engine->programDir() / "set.ini";
        // The current-losses condition is stored as three comma-separated fields, ending in its
        // value 4.
        QCOMPARE(readIniValue(path, "config", "当前连败"), std::string("1,1,4"));
        auto reopened = openSearch();
        const auto loaded = reopened->settingsFromControls();
        QCOMPARE(loaded.largestOffset, std::string("12"));
        QCOMPARE(loaded.category, int(analysis::Tail));
        QVERIFY(loaded.conditions[analysis::CurrentLosses].checked);
    }

    void hotTailChartNeedsOneHundredDrawsAndDrawsTheBars() {
        Engine shortEngine(m_dir->path().toStdString());
        shortEngine.history().loadHistory(historyText(99));
        // With 99 draws, open() shows a modal notice. This zero-delay timer closes it once the
        // event loop runs, so the call returns instead of waiting.
        QTimer::singleShot(0, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        QCOMPARE(HotTailChart::open(shortEngine.history(), nullptr), nullptr);

        HotTailChart* chart = HotTailChart::open(m_engine->history(), nullptr);
        QVERIFY(chart);
        QCOMPARE(chart->size(), QSize(600, 335));
        const QImage surface = chart->surface().toImage();
        QCOMPARE(surface.size(), QSize(600, 300));
        const auto counts = *analysis::hotTailCounts(m_engine->history());
        for (int t = 0; t < 10; ++t) {
            // Tail t's bar is sampled at x = 50*(t+1)+15, for example 65 for tail 0 and 515 for
            // tail 9, at y 277 in the 300-pixel-high surface. Tails with a count of 0 draw no bar
            // and are skipped.
            const int x = 50 * (t + 1) + 15;
            if (counts[t] == 0) continue;
            // Bars with counts under 10 are blue; all others are purple.
            QCOMPARE(surface.pixelColor(x, 277),
                     counts[t] < 10 ? QColor(0, 0, 255) : QColor(128, 0, 128));
        }
        QCOMPARE(surface.pixelColor(25, 265), QColor(192, 192, 192));  // a grid line
        saveScreenshot(*chart, "hot-tail-chart");
        chart->close();
    }

    void doublingCalculatorListsRoundsAndWarnsAboutTooMany() {
        DoublingCalculator calculator;
        QStringList warnings;
        calculator.setNotice(
            [&](const QString& title, const QString& text) { warnings << title + ":" + text; });
        calculator.initialStakeBox()->setText("100");
        calculator.multiplierBox()->setText("2");
        // keyClicks types one character at a time, so the warning arrives while the box is being
        // edited, and the calculator still builds all 1000 rows.
        QTest::keyClicks(calculator.roundsBox(), "1000");
        QCOMPARE(warnings, QStringList("哥们你疯了:不可能翻这么多次吧！"));
        calculator.calculate();
        QCOMPARE(calculator.table().rowCount(), 1000);

        calculator.roundsBox()->setText("8");
        calculator.calculate();
        QCOMPARE(calculator.table().rowCount(), 8);
        // With a stake of 100 doubling each round, row 3 of column 2 is 1500 = 100+200+400+800.
        QCOMPARE(calculator.table().cellText(3, 2), std::string("1500"));
        saveScreenshot(calculator, "doubling-calculator");
    }

    void profitCalculatorRunsOnAWorkerAndStopsOnUnreachableTargets() {
        ProfitCalculator calculator;
        calculator.calculate();
        // The second call returns at once because a calculation is already running; the next check
        // then polls for up to 5 seconds.
        calculator.calculate();  // ignored while the first runs
        QTRY_VERIFY_WITH_TIMEOUT(!calculator.isCalculating(), 5000);
        QCOMPARE(calculator.table().cellText(0, 2), std::string("1100"));
        QCOMPARE(calculator.table().cellText(1, 0), std::string("2(天/局)"));
        saveScreenshot(calculator, "profit-calculator");

        // A balance of 0 can never reach the target, so the calculation stops after one row and
        // says so in the note.
        calculator.balanceBox()->setText("0");
        calculator.calculate();
        QTRY_VERIFY_WITH_TIMEOUT(!calculator.isCalculating(), 5000);
        QCOMPARE(calculator.table().rowCount(), 1);
        QVERIFY(calculator.noteText().contains("无法达到"));
    }
};

BRENNIX_QTEST_MAIN(AnalysisWindowsTest)
#include "AnalysisWindowsTest.moc"
