#pragma once
// What the backtest window's tests share: a reproducible history and a program folder with
// a big/small script on the bet method "脚本算法", doubling after a loss.

#include "core/Text.h"

#include <QString>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace brennix::guitest {

// `count` "issue|digits|sum/" items with random digits from `seed`, issues from `firstIssue`.
inline std::string historyText(int count, unsigned seed, long long firstIssue) {
    std::minstd_rand random(seed);
    std::string text;
    for (int i = 0; i < count; ++i) {
        const int a = random() % 10, b = random() % 10, c = random() % 10;
        text += std::to_string(firstIssue + i) + "|" + std::to_string(a) + std::to_string(b) +
                std::to_string(c) + "|" + std::to_string(a + b + c) + "/";
    }
    return text;
}

inline void writeBigSmallFolder(const QString& dir) {
    const std::filesystem::path path = dir.toStdString();
    std::filesystem::create_directories(path / "Script");
    std::ofstream(path / "Script" / "BS.ini", std::ios::binary)
        << utf8ToGbk("如果[号码(1)>13]\r\n压大()\r\n否则[]\r\n压小()\r\n");
    std::ofstream(path / "config.ini", std::ios::binary)
        << "[setting]\r\nqz28=5\r\ntzsj=2-2\r\ntzsl=1000\r\nshfb=2\r\ngjy=4\r\nlb3=1,\r\n"
           "lb4=0,0,1,0,0,0,0,0,\r\n";
}

}  // namespace brennix::guitest
