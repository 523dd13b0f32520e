// Brennix: the desktop window over the core.

#include "MainWindow.h"
#include "MarkIcons.h"
#include "sites/GameCatalogue.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setFont(brennix::gui::chineseFont(9));
    brennix::gui::MainWindow window;
    window.show();
    // BRENNIX_SCREENSHOTS=<folder>: save a picture of every page and end.
    const QString shots = qEnvironmentVariable("BRENNIX_SCREENSHOTS");
    if (!shots.isEmpty()) {
        QTimer::singleShot(500, &window, [&] {
            QDir().mkpath(shots);
            window.grab().save(shots + QStringLiteral("/login.png"));  // before the login
            // A test game with a history and a few rounds, so every page shows data.
            window.chooseGame(QString::fromUtf8(brennix::kTestGameItem));
            window.login();
            window.startAutoBetting();
            for (int i = 0; i < 64; ++i) window.countdownTick();
            window.saveScreenshots(shots);
            app.quit();
        });
    }
    return app.exec();
}
