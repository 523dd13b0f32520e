#include "cli/HeadlessSession.h"

#include "core/FileIo.h"
#include "core/Paths.h"
#include "core/Text.h"

namespace brennix::cli {
namespace {

bool readText(const std::string& path, std::string& text, std::string& error) {
    auto bytes = readFileBytes(path);
    if (!bytes) {
        error = "cannot read history file " + path;
        return false;
    }
    text = *bytes;
    return true;
}

}  // namespace

HeadlessSession::HeadlessSession(const std::string& programDir, const std::string& gameId) {
    setProgramDir(programDir);
    m_engine = std::make_unique<Engine>(programDir);
    m_engine->setGameId(gameId);
    m_engine->loadSettings();
}

void HeadlessSession::recordLog() {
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
