#pragma once
// Driving the main window in the window tests: a Prompter that answers from a script and
// records every question, the window with it, and the window's timers run by hand.

#include "MainWindow.h"
#include "ProgramFolder.h"
#include "Prompter.h"
#include "SiteWorkerPool.h"
#include "engine/Engine.h"
#include "sites/GameCatalogue.h"

#include <QCoreApplication>
#include <QTest>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace brennix::test {

class ScriptedPrompter : public gui::Prompter {
  public:
    struct Question {
        std::string kind, title, text, initial;
    };
    std::deque<std::optional<std::string>> answers;  // for ask(); none left: cancel
    std::deque<bool> confirmations;                  // for confirm(); none left: OK
    std::vector<Question> asked;
    std::string pickedFile;  // for openFile()
    std::string savedFile;   // for saveFile()

    std::optional<std::string> ask(const std::string& title, const std::string& prompt,
                                   const std::string& initial, gui::InputKind) override {
        asked.push_back({"ask", title, prompt, initial});
        if (answers.empty()) return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void inform(const std::string& title, const std::string& text) override {
        asked.push_back({"inform", title, text, {}});
    }
    bool confirm(const std::string& title, const std::string& text) override {
        asked.push_back({"confirm", title, text, {}});
        if (confirmations.empty()) return true;
        const bool ok = confirmations.front();
        confirmations.pop_front();
        return ok;
    }
    std::string openFile(const std::string& title, const std::string&,
                         const std::string&) override {
        asked.push_back({"open", title, {}, {}});
        return pickedFile;
    }
    std::string saveFile(const std::string& title, const std::string&,
                         const std::string&) override {
        asked.push_back({"save", title, {}, {}});
        return savedFile;
    }
};

// The main window with a ScriptedPrompter (make it in the test's program folder).
struct Window {
    ScriptedPrompter* prompter;
    std::unique_ptr<gui::MainWindow> window;
    Window() : window(std::make_unique<gui::MainWindow>()) {
        auto owned = std::make_unique<ScriptedPrompter>();
        prompter = owned.get();
        window->setPrompter(std::move(owned));
    }
    gui::MainWindow* get() { return window.get(); }
    gui::MainWindow* operator->() { return window.get(); }
    gui::MainWindow& operator*() { return *window; }
    // Picks the test game and logs in.
    void startTestGame() {
        QVERIFY(window->chooseGame(QString::fromUtf8(kTestGameItem)));
        window->login();
    }
};

// The window's timers, one second at a time (a poll every eighth), each waiting for the
// workers, until `done` (at most `seconds`).
inline bool tickUntil(gui::MainWindow& w, int seconds, const std::function<bool()>& done) {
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

// `seconds` countdown ticks with no polls, each followed by the jobs it started.
inline bool tickSeconds(gui::MainWindow& w, int seconds) {
    for (int second = 0; second < seconds; ++second) {
        w.countdownTick();
        if (!QTest::qWaitFor([&] { return w.siteWorkers()->runningJobs() == 0; }, 20000))
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

}  // namespace brennix::test
