#include "MainWindow.h"

#include "core/Paths.h"

namespace brennix::gui {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent), m_engine(std::make_unique<Engine>(programDir())) {
    setWindowTitle(QStringLiteral("Brennix"));
    resize(1000, 700);
    m_engine->loadSettings();
}

MainWindow::~MainWindow() = default;

}  // namespace brennix::gui
