// Brennix: the desktop window over the core.

#include "MainWindow.h"
#include "MarkIcons.h"
#include "ScreenshotRun.h"
#include "StartOptions.h"
#include "core/DefaultConfig.h"
#include "core/Paths.h"
#include "platform/Process.h"
#include "platform/QtChinese.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// An installed package (its shipped files in ../share/brennix) is updated by the package
// manager and carries no updater: it starts the window directly.
bool isPackageInstall() {
    std::error_code error;
    return std::filesystem::is_regular_file(
        brennix::sharedFilesDir(brennix::platform::executableDir()) / brennix::kDefaultConfigName,
        error);
}

// Brennix runs only when started through the updater: without a running Quillet (the
// program file beside this one, not any process of that name) it starts Quillet, which
// starts Brennix again when it is done; the arguments go along. Nothing when this process
// goes on, otherwise its exit code.
std::optional<int> handOverToUpdater(int argc, char** argv) {
    namespace platform = brennix::platform;
    const auto updater = platform::executableDir() / "Quillet";
    if (platform::isProgramRunning(updater)) return std::nullopt;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (platform::startProgram(updater, arguments) != platform::StartResult::Failed) return 0;
    std::fprintf(stderr, "Brennix: the updater %s could not be started\n", updater.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    brennix::platform::takeReadyChannel();
    // The check comes first, while the Quillet that started this program surely still
    // waits for it. The screenshot run is a developer's tool that ends by itself: it skips
    // the updater, as a package install does.
    const QString shots = qEnvironmentVariable("BRENNIX_SCREENSHOTS");
    if (shots.isEmpty() && !isPackageInstall())
        if (const auto exitCode = handOverToUpdater(argc, argv)) return *exitCode;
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
    // The starter (Quillet) waits until the event loop runs.
    QTimer::singleShot(0, &window, [] { brennix::platform::signalReady(); });
    // BRENNIX_SCREENSHOTS=<folder>: save a picture of every page and end.
    if (!shots.isEmpty()) {
        QTimer::singleShot(500, &window, [&window, &app, shots] {
            brennix::gui::takeScreenshots(window, shots);
            app.quit();
        });
    }
    return app.exec();
}
