// Lintaro: the script editor.

#include "LintaroWindow.h"
#include "Screenshot.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    brennix::editor::useCjkFontWhereNeeded();
    brennix::editor::LintaroWindow window;
    window.show();
    if (const QString shot = brennix::editor::screenshotPathArgument(app.arguments());
        !shot.isEmpty()) {
        return brennix::editor::saveScreenshotAndQuit(window, shot);
    }
    return app.exec();
}
