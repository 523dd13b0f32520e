#pragma once
// Reading what `brennix-cli play` printed: its "# bet" lines and its settlement lines.

#include "core/Text.h"

#include <regex>
#include <string>
#include <vector>

namespace brennix::test {

// "# bet ISSUE total=T multiplier=M numbers=N stakes=S0,...,S27 ev=E"
struct BetLine {
    long long issue = 0;
    long long total = 0;
    double multiplier = 0;
    std::string numbers;
    std::vector<std::string> stakes;  // the 28 stakes as printed
    std::string ev;                   // two decimals
    std::string text;                 // the whole line
};

// Every "# bet" line of the output, in order.
inline std::vector<BetLine> betLines(const std::string& out) {
    static const std::regex line(
        R"(# bet (\d+) total=(\d+) multiplier=(\S+) numbers=(\S*) stakes=(\S*) ev=(-?\d+\.\d\d)\n)");
    std::vector<BetLine> lines;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator();
         ++it)
        lines.push_back({std::stoll((*it)[1].str()), std::stoll((*it)[2].str()),
                         readNumber((*it)[3].str()), (*it)[4].str(), splitText((*it)[5].str(), ","),
                         (*it)[6].str(), (*it)[0].str()});
    return lines;
}

// A settlement line of the log: "ISSUE盈利 P" or "ISSUE亏损 P", perhaps with " 在允许范围内".
struct SettleLine {
    long long issue = 0;
    long long profit = 0;
};

// Every settlement line of the output, in order.
inline std::vector<SettleLine> settleLines(const std::string& out) {
    static const std::regex line(R"(\] (\d+)(?:盈利|亏损) (-?\d+)(?: 在允许范围内)?\n)");
    std::vector<SettleLine> lines;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator();
         ++it)
        lines.push_back({std::stoll((*it)[1].str()), std::stoll((*it)[2].str())});
    return lines;
}

}  // namespace brennix::test
