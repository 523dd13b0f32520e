// The main window on a 1024 x 768 screen (the offscreen platform told that size): it opens
// inside the screen, before and after the login, every page is reachable (long pages
// scroll), the status bar shows all of its fields, and the window comes back at the size
// and place the user gave it.

#include "MainWindow.h"
#include "support/QtTestMain.h"
#include "support/Window.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace brennix;
using namespace brennix::gui;
using namespace brennix::test;

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

QStackedWidget* pages(MainWindow& window) {
    for (auto* stack : window.findChildren<QStackedWidget*>())
        if (stack->count() == 7) return stack;
    return nullptr;
}

// The window lies inside the screen and cannot be made larger than it by its contents.
void expectFits(MainWindow& window) {
    const QRect screen = window.screen()->availableGeometry();
    QVERIFY2(screen.contains(window.frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                     .arg(window.x())
                                                                     .arg(window.y())
                                                                     .arg(window.width())
                                                                     .arg(window.height())));
    const QSize least = window.minimumSizeHint().expandedTo(window.minimumSize());
    QVERIFY2(least.width() <= screen.width() && least.height() <= screen.height() - 40,
             qPrintable(QStringLiteral("%1x%2").arg(least.width()).arg(least.height())));
    // Every status field is inside the window.
    for (const QLabel* field : window.statusBar()->findChildren<QLabel*>()) {
        if (!field->isVisible()) continue;
        const QRect place(field->mapTo(&window, QPoint(0, 0)), field->size());
        QVERIFY2(window.rect().contains(place), qPrintable(field->text()));
    }
}

// Each page either fits the room it has or scrolls.
void expectPagesUsable(MainWindow& window) {
    QStackedWidget* stack = pages(window);
    QVERIFY(stack);
    for (int i = 0; i < stack->count(); ++i) {
        window.pressTabButton(i);
        QCoreApplication::processEvents();
        QWidget* page = stack->widget(i);
        if (qobject_cast<QScrollArea*>(page)) continue;
        const QSize need = page->minimumSizeHint();
        QVERIFY2(need.width() <= page->width() && need.height() <= page->height(),
                 qPrintable(QString::number(i)));
    }
}

}  // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void theScreenIsTheSmallOne() {
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(),
                 QSize(kScreenWidth, kScreenHeight));
    }

    void opensInsideTheScreenBeforeAndAfterTheLogin() {
        ProgramFolder folder;
        Window window;
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        expectFits(*window);
        expectPagesUsable(*window);
        QVERIFY(window->chooseGame(QString::fromUtf8(kTestGameItem)));
        window->login();
        QTRY_VERIFY(!window->loginBarShown());
        QCoreApplication::processEvents();
        expectFits(*window);
        expectPagesUsable(*window);
    }

    void comesBackAtTheSizeAndPlaceTheUserGaveIt() {
        ProgramFolder folder;
        QRect given;
        {
            Window window;
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            window->setGeometry(60, 50, 900, 640);
            QCoreApplication::processEvents();
            given = window->geometry();
            window->close();
        }
        QVERIFY(QFile::exists(QString::fromStdString((folder.path() / "window.ini").string())));
        Window again;
        again->show();
        QVERIFY(QTest::qWaitForWindowExposed(again.get()));
        QCOMPARE(again->geometry(), given);
    }

    // A size and place saved on a larger screen (1600 x 1000 from 300, 200) open inside
    // this one, the close button and the status bar in reach.
    void aPlaceSavedOnALargerScreenIsFittedToThisOne() {
        ProgramFolder folder;
        {
            Window window;
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            window->setGeometry(300, 200, 1600, 1000);
            QCoreApplication::processEvents();
            QCOMPARE(window->geometry(), QRect(300, 200, 1600, 1000));  // as the user left it
            window->close();
        }
        Window again;
        again->show();
        QVERIFY(QTest::qWaitForWindowExposed(again.get()));
        expectFits(*again);
        // As large as the screen lets it be, not the default size.
        QVERIFY(again->width() > kScreenWidth - 40);
        QVERIFY(again->height() > kScreenHeight - 80);
    }
};

// The offscreen platform takes its screens from a file named in the platform's options,
// which must be in place before the application starts.
void prepareSmallScreen() {
    static QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, "
                              "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                              "\"logicalBaseDpi\": 96, \"dpr\": 1}]}")
                   .arg(kScreenWidth)
                   .arg(kScreenHeight)
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
}

BRENNIX_QTEST_SETUP(WindowFitTest, prepareSmallScreen)
BRENNIX_QTEST_MAIN(WindowFitTest)
#include "WindowFitTest.moc"
