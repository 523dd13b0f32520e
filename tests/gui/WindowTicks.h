#pragma once
// The window's timers run by hand in the site tests.

#include "MainWindow.h"
#include "SiteWorkerPool.h"
#include "engine/Engine.h"

#include <QCoreApplication>
#include <QTest>

#include <functional>

namespace brennix::gui::test {

// One second at a time (a poll every eighth), each waiting for the workers, until `done`
// (at most `seconds`).
inline bool tickUntil(MainWindow& w, int seconds, const std::function<bool()>& done) {
    Engine& e = w.engine();
    for (int second = 1; second <= seconds; ++second) {
        w.countdownTick();
        if (second % 8 == 0) {
            w.pollTick();
            if (!QTest::qWaitFor([&] { return !e.roundCycle().pollRunning(); }, 20000))
                return false;
        }
        if (!QTest::qWaitFor([&] { return w.siteWorkers()->runningJobs() == 0; }, 20000))
            return false;
        QCoreApplication::processEvents();
        if (done()) return true;
    }
    return false;
}

}  // namespace brennix::gui::test
