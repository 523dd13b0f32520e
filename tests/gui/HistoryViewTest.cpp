// The draw history view with a long history: the window loads it in one go and each new
// draw is one exact row insertion at the top.

#include "MainWindow.h"
#include "TextTableModel.h"
#include "core/IniFile.h"
#include "sites/GameCatalogue.h"
#include "support/QtTestMain.h"
#include "support/Window.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace brennix;
using namespace brennix::gui;

// Each slot builds its own ProgramFolder and MainWindow, so the settings written here never reach
// another test's folder.
class HistoryViewTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void hundredThousandRows() {
        test::ProgramFolder folder;
        // The setting goes to config.ini before MainWindow is built; the check after login expects
        // it to produce a history of 100000 rows.
        writeIniValue(folder.path() / "config.ini", "setting", "download", "5000");
        MainWindow window;
        // With the scripted prompter any box the login raises is recorded and answered at once, so
        // no modal dialog can halt the run.
        window.setPrompter(std::make_unique<test::ScriptedPrompter>());
        window.resize(1200, 800);
        window.show();
        window.pressTabButton(MainWindow::ChartTab);
        QVERIFY(window.chooseGame(QString::fromUtf8(kTestGameItem)));
        QElapsedTimer load;
        load.start();
        window.login();
        qInfo() << "load of 100000 draws:" << load.elapsed() << "ms";
        QCOMPARE(window.historyModel()->rowCount(), 100000);
        // The spy is attached only after the bulk load, so it counts just the 50 appended draws
        // and not the load itself.
        QSignalSpy inserted(window.historyModel(), &QAbstractItemModel::rowsInserted);
        QElapsedTimer rounds;
        rounds.start();
        for (int i = 0; i < 50; ++i) {
            window.engine().history().appendDraw(std::to_string(200000 + i), "1", "2", "3", "6");
            // Letting events run after each append makes the measured time include the shown view
            // reacting to every single insertion.
            QCoreApplication::processEvents();
        }
        qInfo() << "50 new draws with the view shown:" << rounds.elapsed() << "ms";
        QCOMPARE(inserted.count(), 50);
        QCOMPARE(window.historyModel()->rowCount(), 100050);
        // The last appended issue, 200049, must be row 0 of the view's model: new draws go on top,
        // not at the end.
        QCOMPARE(window.historyView()->model()->index(0, 0).data().toString(),
                 QStringLiteral("200049"));
    }
};

BRENNIX_QTEST_MAIN(HistoryViewTest)
#include "HistoryViewTest.moc"
