// The README's pictures: the screenshot run plays rounds on a simulated clock, so the log
// shows the seconds passing, the countdown runs and the bets are settled in the history.

#include "MainWindow.h"
#include "ScreenshotRun.h"
#include "core/DrawHistory.h"
#include "core/IniFile.h"
#include "support/QtTestMain.h"
#include "support/Window.h"

#include <QDir>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <set>

using namespace brennix;
using namespace brennix::gui;
using namespace brennix::test;

class ScreenshotRunTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void playsRoundsThenPicturesEveryPage();
};

void ScreenshotRunTest::playsRoundsThenPicturesEveryPage() {
    ProgramFolder folder;
    writeSettings(folder.path(), {{"download", "1"},
                                  {"qz28", "10"},
                                  {"tzsj", "3-5"},
                                  {"tzsl", "1000"},
                                  {"shfb", "1"},
                                  {"gjy", "3"},
                                  {"lb1", "0,0,0,0,0,0,0,0,0,0,0,1,"},
                                  {"lb4", "0,1,0,0,0,0,0,0,"}});
    QTemporaryDir shots;
    MainWindow window;
    window.setPrompter(std::make_unique<ScriptedPrompter>());
    takeScreenshots(window, shots.path());
    for (const char* name :
         {"login", "log", "chart", "odds", "board", "autobet", "advanced", "stats"})
        QVERIFY2(QFileInfo::exists(QDir(shots.path()).filePath(QString::fromLatin1(name) + ".png")),
                 name);
    // The countdown stands mid-round.
    QVERIFY(window.countdownLabel()->text().toInt() > 0);
    // The log's seconds move with the ticks.
    std::set<std::string> stamps;
    for (const LogLine& line : window.engine().log().lines()) stamps.insert(line.time);
    QVERIFY(stamps.size() >= 6);
    // Bets were placed and settled: some rows carry a stake and a result.
    const DrawHistory& history = window.engine().history();
    int settled = 0;
    for (int row = 0; row < history.rowCount(); ++row)
        if (!history.cellText(row, col::Profit).empty()) ++settled;
    QVERIFY2(settled >= 3, std::to_string(settled).c_str());
}

BRENNIX_QTEST_MAIN(ScreenshotRunTest)
#include "ScreenshotRunTest.moc"
