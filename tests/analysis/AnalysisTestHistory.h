#pragma once
// Hand-made histories for the analysis tests.

#include "core/DrawHistory.h"

#include <string>
#include <vector>

namespace brennix::analysis::test {

struct Draw {
    std::string digits;
    int sum;
};

// `newestFirst[0]` becomes history row 0 (draw-list row 1); issues count up from 1000.
inline void loadNewestFirst(DrawHistory& history, const std::vector<Draw>& newestFirst) {
    std::string text;
    long long issue = 1000;
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it)
        text += std::to_string(issue++) + "|" + it->digits + "|" + std::to_string(it->sum) + "/";
    history.loadHistory(text);
}

// Draws whose digits are all 0 and whose sums are the given values, newest first.
inline std::vector<Draw> zeroDigitDraws(const std::vector<int>& sumsNewestFirst) {
    std::vector<Draw> draws;
    for (int sum : sumsNewestFirst) draws.push_back({"000", sum});
    return draws;
}

}  // namespace brennix::analysis::test
