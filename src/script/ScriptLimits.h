#pragma once
// How long a script line may be. Real lines are a few dozen characters; a line of
// megabytes would cost seconds at every run, so the checker and the loader refuse it alike.

#include <cstddef>
#include <string_view>

namespace brennix {

inline constexpr std::size_t kMaxScriptLineBytes = 64 * 1024;

// The 1-based number of the first line (split at CR LF, as the interpreter reads a script)
// longer than kMaxScriptLineBytes bytes of its UTF-8 text; 0 when there is none.
inline int firstOverlongLine(std::string_view text) {
    int line = 1;
    for (;;) {
        const std::size_t end = text.find("\r\n");
        if (text.substr(0, end).size() > kMaxScriptLineBytes) return line;
        if (end == std::string_view::npos) return 0;
        text.remove_prefix(end + 2);
        ++line;
    }
}

}  // namespace brennix
