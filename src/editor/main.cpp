// Lintaro: the script editor.

#include "EditorDialogs.h"
#include "LintaroWindow.h"
#include "Screenshot.h"
#include "platform/QtChinese.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The window class that Brennix's hot keys recognise: keys typed here stay here.
    QApplication::setApplicationName(QStringLiteral("Lintaro"));
    brennix::editor::allowEmptyWindowTitles();
    brennix::platform::installQtChinese(app);
    brennix::editor::useCjkFontWhereNeeded();
    brennix::editor::LintaroWindow window;
    window.show();
    // "lintaro FILE" (the desktop's "open with") opens the script.
    if (const QStringList files = brennix::editor::fileArguments(app.arguments()); !files.isEmpty())
        window.openScriptFile(files.front());
    if (const QString shot = brennix::editor::screenshotPathArgument(app.arguments());
        !shot.isEmpty()) {
        return brennix::editor::saveScreenshotAndQuit(window, shot);
    }
    return app.exec();
}
