/*
 * Builds the engine for the CLI commands in the same order as the desktop program. The constructor
 * sets the program folder, installs the default settings, makes the engine, selects the game and
 * loads the settings. A settings problem is kept as a message and does not stop construction.
 * Histories can be loaded as a whole or fed item by item through appendDraw, and recordLog keeps
 * log lines for as long as the session lives.
 */
#include "cli/HeadlessSession.h"

#include "cli/Commands.h"
#include "core/DefaultConfig.h"
#include "core/FileIo.h"
#include "core/Paths.h"
#include "core/Text.h"

namespace brennix::cli {
namespace {

// The message always calls the file a history file, since both history loaders use this helper.
bool readText(const std::string& path, std::string& text, std::string& error) {
    FileProblem problem = FileProblem::None;
    auto bytes = readFileBytes(std::filesystem::u8path(path), &problem);
    if (!bytes) {
        error = cannotRead("history file", path, problem);
        return false;
    }
    text = *bytes;
    return true;
}

}  // namespace

std::string programDirOption(const Arguments& args) {
    if (auto dir = args.value("dir")) return *dir;
    // The path's UTF-8 form is copied byte by byte into a plain std::string.
    const auto dir = programDir().u8string();
    return std::string(dir.begin(), dir.end());
}

HeadlessSession::HeadlessSession(const std::string& programDir, const std::string& gameId) {
    setProgramDir(programDir);
    installDefaultConfig(std::filesystem::u8path(programDir));
    m_engine = std::make_unique<Engine>(std::filesystem::u8path(programDir));
    m_engine->setGameId(gameId);
    m_engine->loadSettings();
    // Construction still succeeds; callers check problem() to decide whether to go on.
    if (m_engine->settingsProblem() != FileProblem::None)
        m_problem = cannotRead("settings file", m_engine->configPath().string(),
                               m_engine->settingsProblem());
}

void HeadlessSession::recordLog() {
    // The subscriptions are stored in the session, so recording lasts until the session is
    // destroyed.
    auto keep = [this](const LogLine& line) { m_recorded.push_back(line); };
    m_subscriptions.push_back(m_engine->log().lineAdded.connect(keep));
    m_subscriptions.push_back(m_engine->log().reset.connect(keep));
}

bool HeadlessSession::loadHistoryFile(const std::string& path, std::string& error) {
    std::string text;
    if (!readText(path, text, error)) return false;
    m_engine->history().loadHistory(trimmed(text));
    return true;
}

bool HeadlessSession::appendHistoryFile(const std::string& path, std::string& error) {
    std::string text;
    if (!readText(path, text, error)) return false;
    // Each non-empty "/" item is split on "|" and padded to three fields, so missing ones read as
    // empty; for example "1001|375|15" gives issue "1001", digits "3", "7", "5" and sum "15", and
    // a short digit field gives "" for the missing digits.
    for (const auto& item : splitNonEmpty(trimmed(text), "/")) {
        auto fields = splitText(item, "|");
        fields.resize(3);
        const std::string& digits = fields[1];
        auto digit = [&](std::size_t i) { return i < digits.size() ? digits.substr(i, 1) : ""; };
        m_engine->history().appendDraw(fields[0], digit(0), digit(1), digit(2), fields[2]);
    }
    return true;
}

}  // namespace brennix::cli
