// The backtest window over a real engine on the offscreen platform: a run to the end gives
// the same rounds and summary as the core backtest with the same settings, "停止" ends a
// long run early, and the CSV export starts with the BOM. With BRENNIX_SCREENSHOT_DIR set the
// window is also saved there as a PNG.

#include "BacktestWindow.h"
#include "core/CsvExport.h"
#include "core/Text.h"
#include "engine/Backtest.h"
#include "engine/Engine.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <memory>
#include <random>

using namespace brennix;
using namespace brennix::gui;

namespace {

std::string historyText(int count) {
    std::minstd_rand random(17);
    std::string text;
    for (int i = 0; i < count; ++i) {
        const int a = random() % 10, b = random() % 10, c = random() % 10;
        text += std::to_string(200000 + i) + "|" + std::to_string(a) + std::to_string(b) +
                std::to_string(c) + "|" + std::to_string(a + b + c) + "/";
    }
    return text;
}

// A big/small script on the bet method "脚本算法", doubling after a loss.
void writeProgramFolder(const QString& dir) {
    const std::filesystem::path path = dir.toStdString();
    std::filesystem::create_directories(path / "Script");
    std::ofstream(path / "Script" / "BS.ini", std::ios::binary)
        << utf8ToGbk("如果[号码(1)>13]\r\n压大()\r\n否则[]\r\n压小()\r\n");
    std::ofstream(path / "config.ini", std::ios::binary)
        << "[setting]\r\nqz28=5\r\ntzsj=2-2\r\ntzsl=1000\r\nshfb=2\r\ngjy=4\r\nlb3=1,\r\n"
           "lb4=0,0,1,0,0,0,0,0,\r\n";
}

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
        writeProgramFolder(dir.path());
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

        const QString shots = qEnvironmentVariable("BRENNIX_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            window.show();
            QCoreApplication::processEvents();
            QVERIFY(window.grab().save(QDir(shots).filePath(QStringLiteral("backtest-window.png"))));
        }
    }

    // The window checks the loaded history as the CLI checks a file and names the row.
    void aHistoryThatIsNotDrawsIsRefusedWithTheCliSentence() {
        QTemporaryDir dir;
        writeProgramFolder(dir.path());
        auto live = loadedEngine(dir.path(), 0);
        live->history().loadHistory("200000|123|6/200000|555|15/" + historyText(10));
        BacktestWindow window(*live);
        window.warmupBox()->setText(QStringLiteral("1"));
        window.start();
        QVERIFY(!window.isRunning());
        QStringList shown;
        for (const QLabel* label : window.findChildren<QLabel*>()) shown << label->text();
        QVERIFY2(shown.contains(QStringLiteral(
                     "历史数据 line 2: 期号 200000 不大于上一期的 200000，期号须从旧到新递增")),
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
        writeProgramFolder(dir.path());
        auto live = loadedEngine(dir.path(), 20100);
        BacktestWindow window(*live);
        QSignalSpy done(&window, &BacktestWindow::finished);
        window.start();
        window.stop();
        QVERIFY(done.wait(30000));
        QVERIFY(window.summary().rounds < 20000);
    }
};

QTEST_MAIN(BacktestWindowTest)
#include "BacktestWindowTest.moc"
