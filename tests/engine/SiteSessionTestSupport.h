#pragma once
// An engine on a temporary program folder with a scripted site, its jobs run in order on
// the test's thread.

#include "ScriptedSite.h"
#include "engine/Engine.h"
#include "engine/SiteJobQueue.h"
#include "sites/RecordedHttp.h"
#include "support/LogSearch.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brennix::test {

class SiteSessionFixture : public ::testing::Test {
  protected:
    SiteSessionFixture() : engine(dir.path()) {
        session().setWorkers(&queue);
        session().setAdapter(&site);
        session().setClock([this] { return clockMs; });
        keepMessages();
    }

    SiteSession& session() { return engine.siteSession(); }
    void selectGame(const std::string& id, const std::string& code = "c",
                    const std::string& host = "site.test:8080") {
        engine.setGameId(id);
        engine.setGameCode(code);
        engine.setSiteHost(host);
    }
    void settings(const std::vector<std::pair<std::string, std::string>>& keys) {
        for (const auto& [key, value] : keys) engine.overrideSetting(key, value);
        engine.loadSettings();
    }
    void runJobs() { queue.runAll(http); }

    // Logs in with the scripted site's answer and loads what its pages give.
    void loginAndLoad() {
        session().login({"player", "secret", "1234"});
        runJobs();
    }
    // One second of the window's timers: the countdown tick, every eighth second the poll.
    void tick() {
        ++seconds;
        engine.roundCycle().countdownTick();
        if (seconds % 8 == 0) engine.roundCycle().pollTick();
        runJobs();
    }
    void pollNow() {
        engine.roundCycle().pollTick();
        runJobs();
    }

    // Log lines with a text that contains `piece`.
    std::vector<LogLine> logWith(const std::string& piece) {
        return test::logWith(engine.log(), piece);
    }

    TempDir dir;
    Engine engine;
    ScriptedSite site;
    SiteJobQueue queue;
    RecordedHttp http;
    std::int64_t clockMs = 0;
    long long seconds = 0;
    std::vector<std::string> messages;

  private:
    void keepMessages() {
        m_subscriptions.push_back(session().messageBox.connect(
            [this](const std::string& text) { messages.push_back(text); }));
    }
    std::vector<Subscription> m_subscriptions;
};

}  // namespace brennix::test
