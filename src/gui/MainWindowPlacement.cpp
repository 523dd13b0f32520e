// Where the main window sits: it opens at a size that fits the screen (1024 x 768 screens
// included; long pages scroll), and a later start takes back the size and position the user
// gave it, kept in window.ini beside the program when the window closes.

#include "MainWindow.h"
#include "core/IniFile.h"

#include <QFrame>
#include <QScreen>
#include <QScrollArea>

namespace brennix::gui {
namespace {

constexpr const char* kWindowFile = "window.ini";
constexpr const char* kWindowSection = "window";
constexpr const char* kGeometryKey = "geometry";
// The size the window asks for where the screen has room for it.
constexpr int kPreferredWidth = 1300;
constexpr int kPreferredHeight = 820;
// Room for the frame the window manager draws around the window.
constexpr int kFrameRoom = 40;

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
    if (!saved.empty() && restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(saved))))
        return;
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
