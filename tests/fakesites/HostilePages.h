#pragma once
// Pages a broken site, a changed layout or anyone on the network path could send: a row
// marker repeated to megabytes, for the parser tests, the benchmark and the fakes.

#include <cstddef>
#include <string>
#include <string_view>

namespace brennix::test {

inline constexpr std::size_t kHostilePageBytes = 4u << 20;

// `piece` repeated until the page holds at least `bytes` bytes.
inline std::string repeatedTo(std::string_view piece, std::size_t bytes = kHostilePageBytes) {
    std::string page;
    page.reserve(bytes + piece.size());
    while (page.size() < bytes) page.append(piece);
    return page;
}

}  // namespace brennix::test
