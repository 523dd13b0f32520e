#include "ScreenshotRun.h"

#include "MainWindow.h"
#include "sites/GameCatalogue.h"

#include <QDir>

#include <cstdio>
#include <memory>

namespace brennix::gui {
namespace {

constexpr int kStartSecond = 20 * 3600;  // the simulated clock starts at 20:00:00
constexpr int kRoundsPlayed = 6;         // draws after the login
constexpr int kMaxTicks = 5000;          // a countdown that never reaches 0 ends the run too

std::string clockText(int second) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", second / 3600 % 24, second / 60 % 60,
                  second % 60);
    return text;
}

}  // namespace

void takeScreenshots(MainWindow& window, const QString& folder) {
    QDir().mkpath(folder);
    window.grab().save(folder + QStringLiteral("/login.png"));
    auto second = std::make_shared<int>(kStartSecond);
    Engine& engine = window.engine();
    engine.log().setClock([second] { return clockText(*second); });
    window.chooseGame(QString::fromUtf8(kTestGameItem));
    window.login();
    window.startAutoBetting();
    const int loaded = engine.history().rowCount();
    int ticks = 0;
    auto tick = [&] {
        window.countdownTick();
        ++*second;
        ++ticks;
    };
    while (engine.history().rowCount() < loaded + kRoundsPlayed && ticks < kMaxTicks) tick();
    // Stop halfway through the next round, so the countdown shows its seconds.
    for (int i = 0; i < 25 && ticks < kMaxTicks; ++i) tick();
    window.saveScreenshots(folder);
}

}  // namespace brennix::gui
