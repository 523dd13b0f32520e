#pragma once
// Small hand-made histories, written newest first as the modes and analyses read them.

#include "core/DrawHistory.h"
#include "core/GameRules.h"
#include "modes/ModeTable.h"

#include <random>
#include <string>
#include <vector>

namespace brennix::test {

struct Draw {
    std::string digits;  // may be empty (the 10 game) or disagree with the sum
    int sum;
};

// Digits that add up to the sum (0 .. 27).
inline Draw drawOf(int sum) {
    const int a = sum > 9 ? 9 : sum;
    const int b = sum - a > 9 ? 9 : sum - a;
    return {std::to_string(a) + std::to_string(b) + std::to_string(sum - a - b), sum};
}

inline Draw digitsOf(const std::string& digits) {
    int sum = 0;
    for (char ch : digits) sum += ch - '0';
    return {digits, sum};
}

// Loads the draws (newest first) with issues ... firstIssue+1, firstIssue (the oldest).
inline void loadNewestFirst(DrawHistory& history, const std::vector<Draw>& newestFirst,
                            long long firstIssue = 100000) {
    std::string text;
    long long issue = firstIssue;
    for (auto it = newestFirst.rbegin(); it != newestFirst.rend(); ++it)
        text += std::to_string(issue++) + "|" + it->digits + "|" + std::to_string(it->sum) + "/";
    history.loadHistory(text);
}

inline std::vector<Draw> sumsNewestFirst(const std::vector<int>& sums) {
    std::vector<Draw> draws;
    for (int s : sums) draws.push_back(drawOf(s));
    return draws;
}

// Draws whose digits are all 0 and whose sums are the given values, newest first.
inline std::vector<Draw> zeroDigitDraws(const std::vector<int>& sumsNewestFirst) {
    std::vector<Draw> draws;
    for (int sum : sumsNewestFirst) draws.push_back({"000", sum});
    return draws;
}

// `count` "issue|digits|sum/" items, oldest first, with issues from `firstIssue` and random
// digits from `seed`; from item `zeroDigitsFrom` on (when not -1) the digits are all 0.
inline std::string randomHistoryText(int count, unsigned seed, long long firstIssue,
                                     int zeroDigitsFrom = -1) {
    std::minstd_rand random(seed);
    std::string text;
    for (int i = 0; i < count; ++i) {
        int a = random() % 10, b = random() % 10, c = random() % 10;
        if (zeroDigitsFrom >= 0 && i >= zeroDigitsFrom) a = b = c = 0;
        text += std::to_string(firstIssue + i) + "|" + std::to_string(a) + std::to_string(b) +
                std::to_string(c) + "|" + std::to_string(a + b + c) + "/";
    }
    return text;
}

inline ResultSet setOf(std::initializer_list<int> members) {
    ResultSet set;
    for (int n : members) set.set(static_cast<std::size_t>(n));
    return set;
}

inline ResultSet rangeOf(int low, int high) {
    ResultSet set;
    for (int n = low; n <= high; ++n) set.set(static_cast<std::size_t>(n));
    return set;
}

inline ResultSet classOf(int r, int m) {
    ResultSet set;
    for (int n = r; n < 28; n += m) set.set(static_cast<std::size_t>(n));
    return set;
}

inline ResultSet tailOf(int t) { return classOf(t, 10); }

inline std::string listOf(const ResultSet& set) { return numberListOf(set); }

}  // namespace brennix::test
