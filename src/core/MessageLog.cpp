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
    m_lines.push_back({m_clock(), colour, std::move(text)});
    lineAdded.emit(m_lines.back());
    if (m_lines.size() <= kMaxLines) return;
    // The pane is then replaced by the notice; the line was still told to whoever follows
    // the log as a stream (the CLI, a log file), so no message is lost there.
    LogLine notice{m_lines.back().time, colour, "消息日志超过500行自动清空"};
    m_lines.assign(1, std::move(notice));
    reset.emit(m_lines.back());
}

}  // namespace brennix
