// The backtest window over a real engine on the offscreen platform: a run to the end gives
// the same rounds and summary as the core backtest with the same settings, "停止" ends a
// long run early, and the CSV export starts with the BOM. With BRENNIX_SCREENSHOTS set the
// window is also saved there as a PNG.

#include "BacktestWindow.h"
#include "core/CsvExport.h"
#include "core/Text.h"
#include "engine/Backtest.h"
#include "engine/Engine.h"
#include "support/Histories.h"
#include "support/ProgramFolder.h"
#include "support/QtTestMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <memory>

using namespace brennix;
using namespace brennix::gui;

namespace {

std::string historyText(int count) { return test::randomHistoryText(count, 17, 200000); }

std::unique_ptr<Engine> loadedEngine(const QString& dir, int draws) {
    auto engine = std::make_unique<Engine>(dir.toStdString());
    engine->setGameId(kTestGameId);
    engine->random().setFixedSeed(4);
    engine->loadSettings();
    engine->history().loadHistory(historyText(draws));
    return engine;
}

}  // namespace

class BacktestWindowTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void windowAgreesWithTheCoreBacktest() {
        QTemporaryDir dir;
        test::writeBigSmallFolder(dir.path().toStdString());
        auto live = loadedEngine(dir.path(), 300);

        BacktestWindow window(*live);
        window.warmupBox()->setText(QStringLiteral("100"));
        window.balanceBox()->setText(QStringLiteral("200000"));
        QSignalSpy done(&window, &BacktestWindow::finished);
        window.start();
        QVERIFY(window.isRunning());
        QVERIFY(done.wait(30000));
        QVERIFY(!window.isRunning());

        Engine replay(dir.path().toStdString());
        replay.loadSettings();
        Backtest core(replay, historyText(300), {100, "200000"});
        core.run();
        QCOMPARE(window.rounds().size(), core.rounds().size());
        QCOMPARE(window.summary().rounds, 200LL);
        QVERIFY(window.summary().bets > 0);
        QCOMPARE(backtestCsv(window.rounds()), backtestCsv(core.rounds()));
        QCOMPARE(window.summary().balance, core.summary().balance);
        QCOMPARE(window.summary().maxDrawdown, core.summary().maxDrawdown);
        QVERIFY(window.summaryText().contains(QStringLiteral("局数 200")));

        const QString csv = QDir(dir.path()).filePath(QStringLiteral("rounds.csv"));
        window.setSaveNameSource([csv] { return csv; });
        window.exportCsv();
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith(QByteArray(kUtf8Bom)));
        QCOMPARE(bytes.mid(3).toStdString(), backtestCsv(core.rounds()));

        const QString shots = qEnvironmentVariable("BRENNIX_SCREENSHOTS");
        if (!shots.isEmpty()) {
            window.show();
            QCoreApplication::processEvents();
            QVERIFY(window.grab().save(QDir(shots).filePath(QStringLiteral("backtest-window.png"))));
        }
    }

    // The window checks the loaded history as the CLI checks a file and names the row.
    void aHistoryThatIsNotDrawsIsRefusedWithTheCliSentence() {
        QTemporaryDir dir;
        test::writeBigSmallFolder(dir.path().toStdString());
        auto live = loadedEngine(dir.path(), 0);
        // Digits that are not the sum shown: the history takes them from a file, the
        // backtest refuses them as the CLI does.
        live->history().loadHistory("199999|123|7/" + historyText(10));
        BacktestWindow window(*live);
        window.warmupBox()->setText(QStringLiteral("1"));
        window.start();
        QVERIFY(!window.isRunning());
        QStringList shown;
        for (const QLabel* label : window.findChildren<QLabel*>()) shown << label->text();
        QVERIFY2(shown.contains(QStringLiteral(
                     "历史数据 line 1: 和值“7”不是开奖号码 123 之和 6")),
                 qPrintable(shown.join(u'|')));

        auto empty = loadedEngine(dir.path(), 0);
        BacktestWindow second(*empty);
        second.start();
        QVERIFY(!second.isRunning());
        shown.clear();
        for (const QLabel* label : second.findChildren<QLabel*>()) shown << label->text();
        QVERIFY(shown.contains(QStringLiteral("历史数据: 历史数据里没有一期开奖")));
    }

    void stopEndsALongRunEarly() {
        QTemporaryDir dir;
        test::writeBigSmallFolder(dir.path().toStdString());
        auto live = loadedEngine(dir.path(), 20100);
        BacktestWindow window(*live);
        QSignalSpy done(&window, &BacktestWindow::finished);
        window.start();
        window.stop();
        QVERIFY(done.wait(30000));
        QVERIFY(window.summary().rounds < 20000);
    }
};

BRENNIX_QTEST_MAIN(BacktestWindowTest)
#include "BacktestWindowTest.moc"
