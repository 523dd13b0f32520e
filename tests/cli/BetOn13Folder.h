#pragma once
// The program folder of the backtest and sweep tests: one script that stakes 13, played by
// the bet method "脚本算法" with a draw every 10 seconds, the bet 3 seconds before it, 1000
// coins, doubling after a loss up to 4 times.

#include "core/Text.h"

#include <filesystem>
#include <fstream>

namespace brennix::clitest {

inline void writeBetOn13Folder(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "Script");
    std::ofstream(dir / "Script" / "B13.ini", std::ios::binary) << utf8ToGbk("[]\r\n压号(13)\r\n");
    std::ofstream(dir / "config.ini", std::ios::binary)
        << "[setting]\r\nqz28=10\r\ntzsj=3-3\r\ntzsl=1000\r\nshfb=2\r\ngjy=4\r\nlb3=1,\r\n"
           "lb4=0,0,1,0,0,0,0,0,\r\n";
}

}  // namespace brennix::clitest
