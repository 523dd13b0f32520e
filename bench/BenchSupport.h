#pragma once
// Shared set-up of the benchmarks: a reproducible draw history as the download hands it
// over, a temporary program folder and GBK files in it.

#include "../tests/support/TempDir.h"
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

// Twenty kinds of small scripts by `i`: streak followers, remainders, tails, wins.
inline std::vector<std::string> benchScriptLines(int i) {
    const std::string k = std::to_string(i % 10);
    switch (i % 5) {
        case 0:
            return {"如果[号码(1)>13]", "压大()", "否则[]", "压小()"};
        case 1:
            return {"[]", "压号3余((号码(1)+" + k + ")%3)"};
        case 2:
            return {"[]", "压号尾数((号码(1)+" + k + ")%10)", "压号尾数((号码(2)+" + k + ")%10)"};
        case 3:
            return {"如果[胜负(1)=负]", "压单()", "否则[]", "压双()"};
        default:
            return {"如果[号码(1)%2=1] 或者 如果[号码(2)>" + k + "]", "压中()", "否则[]", "压边()"};
    }
}

// A program folder with `scripts` script files, all ticked, a few ticked system modes,
// bet methods and auxiliary settings, and "download" pages of history.
inline void writeScriptedProgramFolder(const std::filesystem::path& dir, int scripts,
                                       int download) {
    namespace fs = std::filesystem;
    fs::create_directories(dir / "Script");
    for (int i = 0; i < scripts; ++i)
        writeGbkLines(dir / "Script" / fs::u8path("脚本" + std::to_string(i + 10) + ".ini"),
                      benchScriptLines(i));
    std::string ticks;
    for (int i = 0; i < scripts; ++i) ticks += "1,";
    writeGbkLines(
        dir / "config.ini",
        {"[setting]", "download=" + std::to_string(download), "hot=10", "qz28=2", "tzsj=1-1",
         "tzsl=1000", "shfb=2", "gjy=5", "ss=30", "lb1=1,0,0,0,0,0,0,0,0,0,0,1,1,1,",
         "lb3=" + ticks, "lb4=0,1,1,0,0,0,0,0,", "lb5=0,0,0,1,0,0,0,0,0,0,"});
}

}  // namespace brennix::bench
