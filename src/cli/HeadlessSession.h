#pragma once
// An engine set up the way the desktop program sets itself up, for the CLI commands.

#include "engine/Engine.h"

#include <memory>
#include <string>
#include <vector>

namespace brennix::cli {

class HeadlessSession {
  public:
    HeadlessSession(const std::string& programDir, const std::string& gameId);

    Engine& engine() { return *m_engine; }
    // Why the program folder's config.ini cannot be used (a folder, too large), or empty.
    // A folder without config.ini first gets the default settings shipped with the program.
    const std::string& problem() const { return m_problem; }
    // Keeps every log line written from now on (without time stamps).
    void recordLog();
    const std::vector<LogLine>& recordedLog() const { return m_recorded; }

    // A history file holds "issue|digits|sum/" items, oldest first.
    bool loadHistoryFile(const std::string& path, std::string& error);
    // Hands each item of the file to appendDraw, the live path.
    bool appendHistoryFile(const std::string& path, std::string& error);

  private:
    std::unique_ptr<Engine> m_engine;
    std::vector<LogLine> m_recorded;
    std::string m_problem;
    std::vector<Subscription> m_subscriptions;
};

}  // namespace brennix::cli
