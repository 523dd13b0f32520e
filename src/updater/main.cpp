// Quillet: checks for a new release, updates the program files and the tables, and always
// ends by starting Brennix.

#include "QuilletWindow.h"
#include "core/DefaultConfig.h"
#include "core/Paths.h"
#include "platform/Process.h"
#include "platform/QtChinese.h"
#include "updater/core/SessionNet.h"
#include "updater/core/UpdateServer.h"

#include <QApplication>
#include <QFont>

#include <cstdio>
#include <string>
#include <vector>

namespace {

QFont chineseFont() {
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("Droid Sans Fallback"), QStringLiteral("SimSun")});
    font.setPointSizeF(9);
    return font;
}

// Starts Brennix beside this program and waits for it to be ready (at most a second), so
// that it finds Quillet still running. Quillet has no arguments of its own: those it was
// given (by a Brennix that handed over) go on to Brennix.
void startMainProgram(const std::filesystem::path& programDir,
                      const std::vector<std::string>& arguments) {
    using brennix::platform::StartResult;
    const auto program = programDir / brennix::updater::kMainProgram.localName;
    if (brennix::platform::startProgram(program, arguments) == StartResult::Failed)
        std::fprintf(stderr, "Quillet: %s could not be started\n", program.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    brennix::platform::takeReadyChannel();
    const std::vector<std::string> arguments(argv + 1, argv + argc);  // before Qt takes its own
    QApplication app(argc, argv);
    brennix::platform::installQtChinese(app);
    app.setFont(chineseFont());
    // Program files live beside this executable; settings and tables beside the program
    // (BRENNIX_HOME may move those).
    const auto programDir = brennix::platform::executableDir();
    // A fresh folder first gets the shipped settings, whose version then counts: no release
    // older than this one is ever taken for an update.
    brennix::installDefaultConfig(brennix::programDir());
    brennix::updater::QuilletWindow window(
        brennix::updater::readUpdateConfig(brennix::programDir(), programDir),
        std::make_unique<brennix::updater::SessionNet>(), [&] {
            startMainProgram(programDir, arguments);
            app.quit();
        });
    window.show();
    QTimer::singleShot(0, &window, [&] {
        brennix::platform::signalReady();
        window.start();
    });
    return app.exec();
}
