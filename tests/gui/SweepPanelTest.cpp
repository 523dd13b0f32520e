// "参数扫描" of the backtest window over a real engine on the offscreen platform: every
// ranked row equals the core backtest with config.ini holding its values, the heat map
// holds the best profit of each pair, a double-clicked row replays its combination on the
// backtest page, and "停止" ends a long sweep with the combinations it finished.

#include "BacktestWindow.h"
#include "SweepPanel.h"
#include "core/Text.h"
#include "engine/Backtest.h"
#include "engine/Engine.h"
#include "support/Histories.h"
#include "support/ProgramFolder.h"
#include "support/QtTestMain.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <memory>

using namespace brennix;
using namespace brennix::gui;

namespace {

// Every caller passes the same two fixed arguments to test::randomHistoryText. So for a given
// `count`, the live engine and every coreBacktest replay ask for the same history.
std::string historyText(int count) { return test::randomHistoryText(count, 23, 300000); }

// The game id is set before loadSettings reads the folder, and the `draws` draws are loaded last.
// The window under test then works on exactly this engine.
std::unique_ptr<Engine> loadedEngine(const QString& dir, int draws) {
    auto engine = std::make_unique<Engine>(dir.toStdString());
    engine->setGameId(kTestGameId);
    engine->loadSettings();
    engine->history().loadHistory(historyText(draws));
    return engine;
}

// The core backtest with these values standing in for config.ini's.
BacktestSummary coreBacktest(const QString& dir, int draws, const SweepCombination& values) {
    // Each swept key is overridden before loadSettings runs, so the swept values are in place when
    // the folder's settings are read. This separate Engine never touches the live one, so the
    // reference numbers come from the core alone.
    Engine replay(dir.toStdString());
    for (const auto& [key, value] : values) replay.overrideSetting(key, value);
    replay.loadSettings();
    Backtest core(replay, historyText(draws), {100, "500000000"});
    core.run();
    return core.summary();
}

// The key is found by its item data, the setting key, not by its visible caption. `index > 0` also
// rejects item 0, so the box's first entry is never chosen as a key. A failing QVERIFY here
// returns only from this helper, while the calling test goes on, marked failed.
void chooseKey(SweepPanel& panel, int i, const QString& key, const QString& values) {
    const int index = panel.keyBox(i)->findData(key);
    QVERIFY(index > 0);
    panel.keyBox(i)->setCurrentIndex(index);
    panel.valuesBox(i)->setText(values);
}

}  // namespace

class SweepPanelTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Three shfb values against two gjy values make a grid of 3 x 2 = 6 combinations, shared
    // between two workers.
    void rowsEqualTheCoreBacktestAndTheHeatMapShowsThePairs() {
        QTemporaryDir dir;
        test::writeBigSmallFolder(dir.path().toStdString());
        auto live = loadedEngine(dir.path(), 400);
        BacktestWindow window(*live);
        SweepPanel& panel = *window.sweepPanel();
        chooseKey(panel, 0, QStringLiteral("shfb"), QStringLiteral("1,2,3"));
        chooseKey(panel, 1, QStringLiteral("gjy"), QStringLiteral("1,4"));
        panel.workersBox()->setValue(2);
        QSignalSpy done(&panel, &SweepPanel::finished);
        panel.start();
        // isRunning is read right after start. So start must hand the sweep off and return before
        // it is done.
        QVERIFY(panel.isRunning());
        QVERIFY(done.wait(60000));

        const auto& rows = panel.rankedRows();
        QCOMPARE(rows.size(), std::size_t{6});
        QCOMPARE(panel.rankedTable()->rowCount(), 6);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            // Each row keeps the index of its combination in the grid. sweepCombination turns that
            // index back into key/value pairs, which the core backtest replays. All four summary
            // fields must then match exactly.
            const SweepCombination values = sweepCombination(panel.grid(), rows[r].index);
            const BacktestSummary core = coreBacktest(dir.path(), 400, values);
            QCOMPARE(rows[r].summary.profit, core.profit);
            QCOMPARE(rows[r].summary.bets, core.bets);
            QCOMPARE(rows[r].summary.maxDrawdown, core.maxDrawdown);
            QCOMPARE(rows[r].summary.maxMultiplier, core.maxMultiplier);
            // Rows run from the highest profit down, and equal profits may sit side by side
            // because the check is >=.
            if (r > 0) QVERIFY(rows[r - 1].summary.profit >= rows[r].summary.profit);
            QCOMPARE(panel.rankedTable()->item(static_cast<int>(r), 0)->text().toStdString(),
                     values[0].second);
        }
        // If all six profits were equal, the ordering and colour checks below would prove nothing.
        // So the swept values must really change the result.
        QVERIFY(rows.front().summary.profit != rows.back().summary.profit);

        // The settings go by their window captions, never by their keys.
        QCOMPARE(panel.rankedTable()->horizontalHeaderItem(0)->text(), QStringLiteral("输后翻倍"));
        QCOMPARE(panel.rankedTable()->horizontalHeaderItem(1)->text(),
                 QStringLiteral("翻倍次数上限"));
        // The first setting's three values become rows and the second's two become columns. Each
        // header reads "caption=value".
        QTableWidget* heat = panel.heatMap();
        QCOMPARE(heat->rowCount(), 3);
        QCOMPARE(heat->columnCount(), 2);
        QCOMPARE(heat->verticalHeaderItem(0)->text(), QStringLiteral("输后翻倍=1"));
        QCOMPARE(heat->horizontalHeaderItem(1)->text(), QStringLiteral("翻倍次数上限=4"));
        // The best row's cell holds its profit, coloured green; the worst red.
        const SweepRow& best = rows.front();
        const SweepRow& worst = rows.back();
        // The index maps to a cell as row index / 2 and column index % 2, where 2 is the number of
        // gjy values. For example, index 5 lands in row 2, column 1.
        auto at = [&](const SweepRow& row) { return heat->item(static_cast<int>(row.index / 2),
                                                               static_cast<int>(row.index % 2)); };
        QCOMPARE(at(best)->text().toStdString(), formatNumber(best.summary.profit));
        // Only the two channels are compared: the best cell has more green than red, and the worst
        // has more red than green.
        QVERIFY(at(best)->background().color().green() > at(best)->background().color().red());
        QVERIFY(at(worst)->background().color().red() > at(worst)->background().color().green());

        // Double-clicking the best row replays it on the backtest page.
        QSignalSpy replayed(&window, &BacktestWindow::finished);
        // The signal is emitted directly rather than clicking. This keeps the check independent of
        // where the cell lies on the offscreen screen.
        Q_EMIT panel.rankedTable()->cellDoubleClicked(0, 0);
        QVERIFY(window.isRunning());
        QVERIFY(replayed.wait(30000));
        QCOMPARE(window.summary().profit, best.summary.profit);
        QCOMPARE(window.summary().maxDrawdown, best.summary.maxDrawdown);
        // The window keeps one entry per round, so its count must equal the ranked row's rounds.
        // The cast gives QCOMPARE matching types.
        QCOMPARE(static_cast<long long>(window.rounds().size()), best.summary.rounds);
    }

    // Three kinds of bad input are each refused before anything runs: an unreadable value, one
    // setting chosen twice, and a setting with no values.
    void badValuesAreNamedAndNothingRuns() {
        QTemporaryDir dir;
        test::writeBigSmallFolder(dir.path().toStdString());
        auto live = loadedEngine(dir.path(), 200);
        BacktestWindow window(*live);
        SweepPanel& panel = *window.sweepPanel();
        // The choices are the window's captions.
        QComboBox* box = panel.keyBox(0);
        // Item 0 is skipped, as chooseKey skips it. No caption may contain its key or a
        // parenthesis, so no "caption (key)" form appears.
        for (int i = 1; i < box->count(); ++i) {
            const QString key = box->itemData(i).toString();
            QVERIFY2(!box->itemText(i).contains(key) && !box->itemText(i).contains('('),
                     qPrintable(box->itemText(i)));
        }
        QCOMPARE(box->itemText(box->findData(QStringLiteral("shfb"))), QStringLiteral("输后翻倍"));
        chooseKey(panel, 0, QStringLiteral("shfb"), QStringLiteral("1,abc"));
        panel.start();
        QVERIFY(!panel.isRunning());
        QCOMPARE(panel.messageLabel()->text(),
                 QStringLiteral("无法扫描：“输后翻倍”的值“abc”不能用"));
        // The same setting twice, or one without values, is named by its caption too.
        chooseKey(panel, 0, QStringLiteral("shfb"), QStringLiteral("1,2"));
        // Slot 0 still holds shfb, so choosing it again in slot 1 is the duplicate.
        chooseKey(panel, 1, QStringLiteral("shfb"), QStringLiteral("3"));
        panel.start();
        QCOMPARE(panel.messageLabel()->text(), QStringLiteral("无法扫描：“输后翻倍”选了两次"));
        // Slot 1 now holds a different key, so the duplicate is gone, and the empty value text
        // gives the "fill in" message instead.
        chooseKey(panel, 1, QStringLiteral("gjy"), QString());
        panel.start();
        QCOMPARE(panel.messageLabel()->text(),
                 QStringLiteral("无法扫描：请填写“翻倍次数上限”的值"));
        QVERIFY(!panel.isRunning());
    }

    // With 20100 draws and one worker, each tzsl value takes long enough for stop, called right
    // after start, to land before all six finish. Even so, finished still fires, and the table
    // shows exactly the rows that were completed, which may be none.
    void stopKeepsTheFinishedCombinations() {
        QTemporaryDir dir;
        test::writeBigSmallFolder(dir.path().toStdString());
        auto live = loadedEngine(dir.path(), 20100);
        BacktestWindow window(*live);
        SweepPanel& panel = *window.sweepPanel();
        chooseKey(panel, 0, QStringLiteral("tzsl"), QStringLiteral("100,200,300,400,500,600"));
        panel.workersBox()->setValue(1);
        QSignalSpy done(&panel, &SweepPanel::finished);
        panel.start();
        panel.stop();
        QVERIFY(done.wait(60000));
        QVERIFY(!panel.isRunning());
        QVERIFY(panel.rankedRows().size() < 6);
        QCOMPARE(panel.rankedTable()->rowCount(), static_cast<int>(panel.rankedRows().size()));
    }
};

BRENNIX_QTEST_MAIN(SweepPanelTest)
#include "SweepPanelTest.moc"
