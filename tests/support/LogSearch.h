#pragma once
// Searching the message log.

#include "core/MessageLog.h"

#include <string>
#include <vector>

namespace brennix::test {

// The lines whose text contains `piece`, in order.
inline std::vector<LogLine> logWith(const MessageLog& log, const std::string& piece) {
    std::vector<LogLine> found;
    for (const LogLine& line : log.lines())
        if (line.text.find(piece) != std::string::npos) found.push_back(line);
    return found;
}

inline int logCount(const MessageLog& log, const std::string& piece) {
    return static_cast<int>(logWith(log, piece).size());
}

inline bool logHas(const MessageLog& log, const std::string& piece) {
    return logCount(log, piece) > 0;
}

// The texts of the last `count` lines joined by " | ", to tell in a failure what happened.
inline std::string logTail(const MessageLog& log, std::size_t count = 8) {
    const std::vector<LogLine>& lines = log.lines();
    std::string tail;
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        tail += (tail.empty() ? "" : " | ") + lines[i].text;
    return tail;
}

}  // namespace brennix::test
