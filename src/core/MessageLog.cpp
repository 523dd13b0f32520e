#include "core/MessageLog.h"

#include "core/Text.h"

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

void MessageLog::log(std::string&& text, int colour) {
    makePrintable(text);  // a site's or a file's words among them
    m_progressLast = false;
    m_lines.push_back({m_clock(), colour, std::move(text)});
    lineAdded.emit(m_lines.back());
    if (m_lines.size() <= kMaxLines) return;
    // The pane is then replaced by the notice; the line was still told to whoever follows
    // the log as a stream (the CLI, a log file), so no message is lost there.
    LogLine notice{m_lines.back().time, colour, "消息日志超过500行自动清空"};
    m_lines.assign(1, std::move(notice));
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
    makePrintable(text);
    LogLine& last = m_lines.back();
    last = {m_clock(), colour, std::move(text)};
    LogLine told = last;
    told.replacesPrevious = true;
    lineAdded.emit(told);
}

}  // namespace brennix
