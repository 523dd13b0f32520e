#include "core/MessageLog.h"

#include <cstdio>
#include <ctime>

namespace brennix {

std::string localTimeText() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", local.tm_hour, local.tm_min,
                  local.tm_sec);
    return buffer;
}

MessageLog::MessageLog(Clock clock) { setClock(std::move(clock)); }

void MessageLog::setClock(Clock clock) {
    m_clock = clock ? std::move(clock) : Clock(localTimeText);
}

namespace {

// The lines a message takes in the pane: its own line ends split it further.
std::size_t paneLinesOf(const std::string& text) {
    std::size_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        if (text[i] == '\r' || text[i] == '\n') ++lines;
    }
    return lines;
}

}  // namespace

void MessageLog::log(std::string&& text, int colour) {
    m_progressLast = false;
    m_paneLines += paneLinesOf(text);
    m_lines.push_back({m_clock(), colour, std::move(text)});
    lineAdded.emit(m_lines.back());
    if (m_paneLines <= kMaxLines) return;
    // The pane is then replaced by the notice; the line was still told to whoever follows
    // the log as a stream (the CLI, a log file), so no message is lost there.
    LogLine notice{m_lines.back().time, colour, "消息日志超过500行自动清空"};
    m_lines.assign(1, std::move(notice));
    m_paneLines = 1;
    ++m_resets;
    reset.emit(m_lines.back());
}

void MessageLog::logProgress(std::string text, int colour) {
    if (!m_progressLast || m_lines.empty()) {
        const std::size_t resets = m_resets;
        log(std::move(text), colour);
        m_progressLast = resets == m_resets;  // not when the line started the pane over
        return;
    }
    LogLine& last = m_lines.back();
    m_paneLines = m_paneLines - paneLinesOf(last.text) + paneLinesOf(text);
    last = {m_clock(), colour, std::move(text)};
    LogLine told = last;
    told.replacesPrevious = true;
    lineAdded.emit(told);
}

}  // namespace brennix
