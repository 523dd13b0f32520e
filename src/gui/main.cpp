// Brennix: the desktop window over the core.

#include "MainWindow.h"
#include "MarkIcons.h"
#include "ScreenshotRun.h"
#include "StartOptions.h"
#include "platform/QtChinese.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    brennix::platform::installQtChinese(app);
    app.setFont(brennix::gui::chineseFont(9));
    const brennix::gui::StartOptions options = brennix::gui::readStartOptions(app.arguments());
    if (!options.error.isEmpty() || options.help) {
        const QString text = options.help ? brennix::gui::startUsage()
                                          : options.error + '\n' + brennix::gui::startUsage();
        std::fputs(text.toLocal8Bit().constData(), options.help ? stdout : stderr);
        return options.help ? 0 : 2;
    }
    brennix::gui::MainWindow window;
    if (QString error; !brennix::gui::applyStartOptions(window, options, error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 2;
    }
    window.show();
    // BRENNIX_SCREENSHOTS=<folder>: save a picture of every page and end.
    if (const QString shots = qEnvironmentVariable("BRENNIX_SCREENSHOTS"); !shots.isEmpty()) {
        QTimer::singleShot(500, &window, [&window, &app, shots] {
            brennix::gui::takeScreenshots(window, shots);
            app.quit();
        });
    }
    return app.exec();
}
