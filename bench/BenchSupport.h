#pragma once
// Shared set-up of the benchmarks: a reproducible draw history as the download hands it
// over, a temporary program folder and GBK files in it.

#include "../tests/TempDir.h"
#include "core/Random.h"
#include "core/Text.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace brennix::bench {

using TempDir = test::TempDir;

// Writes the lines as GBK, each ended by CR LF.
inline void writeGbkLines(const std::filesystem::path& path,
                          const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary);
    for (const auto& line : lines) out << utf8ToGbk(line) << "\r\n";
}

// `draws` "issue|digits|sum/" items, oldest first, issues counting up from `firstIssue`,
// with random digits from `seed`.
inline std::string historyHandOver(int draws, std::uint64_t seed, long long firstIssue) {
    Random random(seed);
    std::string text;
    text.reserve(static_cast<std::size_t>(draws) * 16);
    for (int i = 0; i < draws; ++i) {
        int sum = 0;
        std::string digits;
        for (int d = 0; d < 3; ++d) {
            const int digit = static_cast<int>(random.between(0, 9));
            digits += static_cast<char>('0' + digit);
            sum += digit;
        }
        text += std::to_string(firstIssue + i) + "|" + digits + "|" + std::to_string(sum) + "/";
    }
    return text;
}

}  // namespace brennix::bench
