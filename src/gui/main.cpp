// Brennix: the desktop window over the core.

#include <QApplication>

#include "MainWindow.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    brennix::gui::MainWindow window;
    window.show();
    return app.exec();
}
