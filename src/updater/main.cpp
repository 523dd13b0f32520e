// Quillet: checks for a new release, updates the program files and the tables, and always
// ends by starting Brennix.

#include "QuilletWindow.h"
#include "core/Paths.h"
#include "platform/Process.h"
#include "updater/core/SessionNet.h"
#include "updater/core/UpdateServer.h"

#include <QApplication>
#include <QFont>

#include <cstdio>

namespace {

QFont chineseFont() {
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Droid Sans Fallback"), QStringLiteral("SimSun")});
    font.setPointSizeF(9);
    return font;
}

// Starts Brennix beside this program and waits for it to be ready (at most a second), so
// that it finds Quillet still running.
void startMainProgram(const std::filesystem::path& programDir) {
    using brennix::platform::StartResult;
    const auto program = programDir / brennix::updater::kMainProgram.localName;
    if (brennix::platform::startProgram(program) == StartResult::Failed)
        std::fprintf(stderr, "Quillet: %s could not be started\n", program.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    brennix::platform::takeReadyChannel();
    QApplication app(argc, argv);
    app.setFont(chineseFont());
    // Program files live beside this executable; settings and tables beside the program
    // (BRENNIX_HOME may move those).
    const auto programDir = brennix::platform::executableDir();
    brennix::updater::QuilletWindow window(
        brennix::updater::readUpdateConfig(brennix::programDir(), programDir),
        std::make_unique<brennix::updater::SessionNet>(), [&] {
            startMainProgram(programDir);
            app.quit();
        });
    window.show();
    QTimer::singleShot(0, &window, [&] {
        brennix::platform::signalReady();
        window.start();
    });
    return app.exec();
}
