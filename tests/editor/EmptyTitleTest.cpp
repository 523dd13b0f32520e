// Lintaro's message boxes have an empty title, also as the window system shows it: on X11
// (ctest runs this class under Xvfb only) Qt would otherwise put the program's name
// into an empty title. The main window keeps its own title.

#include "EditorDialogs.h"
#include "LintaroWindow.h"
#include "support/ProgramFolder.h"
#include "support/QtTestMain.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <xcb/xcb.h>

using namespace brennix::editor;

namespace {

bool onX11() { return QGuiApplication::platformName() == QStringLiteral("xcb"); }

// _NET_WM_NAME of a window, read through a connection of its own.
QString shownTitle(WId window) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    auto atom = [c](const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr),
            &free);
        return reply ? reply->atom : xcb_atom_t(XCB_NONE);
    };
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> property(
        xcb_get_property_reply(c,
                               xcb_get_property(c, 0, xcb_window_t(window), atom("_NET_WM_NAME"),
                                                atom("UTF8_STRING"), 0, 1024),
                               nullptr),
        &free);
    QString title = QStringLiteral("(none)");
    if (property)
        title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(property.get())),
                                  xcb_get_property_value_length(property.get()));
    xcb_disconnect(c);
    return title;
}

}  // namespace

class EmptyTitleTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void messageBoxesShowNoTitle();
};

void EmptyTitleTest::messageBoxesShowNoTitle() {
    // Registered only under Xvfb (EmptyTitleTest_x11): elsewhere it fails rather than pass unrun.
    QVERIFY2(onX11(), "needs an X server: run it under xvfb-run with QT_QPA_PLATFORM=xcb");
    allowEmptyWindowTitles();
    brennix::test::ProgramFolder folder;
    LintaroWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(shownTitle(window.winId()), window.windowTitle());

    QString boxTitle = QStringLiteral("(not shown)");
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible()) return;
        boxTitle = shownTitle(box->winId());
        box->close();
    });
    poll.start(50);
    QtEditorDialogs().inform(&window, QStringLiteral("没发现错误语法！"));
    QCOMPARE(boxTitle, QString());
}

BRENNIX_QTEST_MAIN(EmptyTitleTest)
#include "EmptyTitleTest.moc"
