// Where the main window sits: it opens at a size that fits the screen (1024 x 768 screens
// included; long pages scroll), and a later start takes back the size and position the user
// gave it, kept in window.ini beside the program when the window closes, as far as the
// screen it opens on has room for it.

#include "MainWindow.h"
#include "core/IniFile.h"

#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>

namespace brennix::gui {
namespace {

constexpr const char* kWindowFile = "window.ini";
constexpr const char* kWindowSection = "window";
constexpr const char* kGeometryKey = "geometry";
// The size the window asks for where the screen has room for it.
constexpr int kPreferredWidth = 1300;
constexpr int kPreferredHeight = 820;
// Room for the frame the window manager draws around the window: mostly the title bar.
constexpr int kFrameRoom = 40;
constexpr int kTitleRoom = 30;

// The window's rectangle brought inside `available` with room for its frame: shrunk where
// it is larger (never below `least`), then moved in where it sticks out.
QRect fitted(QRect window, const QRect& available, const QSize& least) {
    const QRect room =
        available.adjusted(kFrameRoom / 8, kTitleRoom, -kFrameRoom / 8, -(kFrameRoom - kTitleRoom));
    window.setSize(window.size().boundedTo(room.size()).expandedTo(least));
    window.moveLeft(
        std::max(room.left(), std::min(window.left(), room.right() + 1 - window.width())));
    window.moveTop(
        std::max(room.top(), std::min(window.top(), room.bottom() + 1 - window.height())));
    return window;
}

}  // namespace

QWidget* scrolledPage(QWidget* page) {
    auto* area = new QScrollArea;
    area->setObjectName(page->objectName() + QStringLiteral("滚动"));
    area->setWidget(page);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

void MainWindow::placeOnScreen() {
    const std::string saved =
        readIniValue(m_engine->programDir() / kWindowFile, kWindowSection, kGeometryKey);
    if (!saved.empty() &&
        restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(saved)))) {
        if (isMaximized() || isFullScreen()) return;  // the screen sets the size
        QScreen* shown = QGuiApplication::screenAt(geometry().center());
        if (!shown) shown = screen();
        setGeometry(fitted(geometry(), shown->availableGeometry(), minimumSizeHint()));
        return;
    }
    const QRect available = screen()->availableGeometry();
    const QSize size(std::min(kPreferredWidth, available.width() - kFrameRoom / 4),
                     std::min(kPreferredHeight, available.height() - kFrameRoom));
    resize(size.expandedTo(minimumSizeHint()));
    move(available.topLeft() +
         QPoint((available.width() - width()) / 2,
                std::max(0, (available.height() - height() - kFrameRoom) / 2)));
}

void MainWindow::rememberPlace() {
    writeIniValue(m_engine->programDir() / kWindowFile, kWindowSection, kGeometryKey,
                  saveGeometry().toBase64().toStdString());
}

}  // namespace brennix::gui
