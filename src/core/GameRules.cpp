/*
 * Maps a game id to one of three variants, each with its result range and proportion table, and
 * converts between comma-delimited number lists and 28-bit ResultSets. membersOf parses a list
 * into bits and numberListOf writes the bits back in ascending order, so normalize, coverageOf and
 * complementOf all go through that round trip. groupSet builds the quick-select sets by testing
 * each result of the variant's range against a predicate, and groupList prints them as a list. The
 * odds lookups fold a result onto its mirror, so one 14-entry table serves 0..27.
 */
#include "core/GameRules.h"

#include "core/Text.h"

#include <algorithm>
#include <cstdio>

namespace brennix {
namespace {

constexpr int kProportions28[28] = {1,  3,  6,  10, 15, 21, 28, 36, 45, 55, 63, 69, 73, 75,
                                    75, 73, 69, 63, 55, 45, 36, 28, 21, 15, 10, 6,  3,  1};
constexpr int kProportions16[28] = {1,  3,  6, 1, 3, 6,  10, 15, 21, 25, 27, 27, 25, 21,
                                    15, 10, 6, 3, 1, 45, 36, 28, 21, 15, 10, 6,  3,  1};
constexpr int kProportions10[28] = {1,  10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 69, 73, 75,
                                    75, 73, 69, 63, 55, 45, 36, 28, 21, 15, 10, 6,  3,  1};
constexpr double kPayout[14] = {1000,  333.33, 166.66, 100,   66.66, 47.61, 35.71,
                                27.77, 22.22,  18.18,  15.87, 14.49, 13.69, 13.33};
constexpr double kReference[14] = {1000,  333.33, 166.67, 100,   66.67, 47.62, 35.71,
                                   27.78, 22.22,  18.18,  15.87, 14.49, 13.7,  13.33};

// Guards every index into the 28-entry tables and the folded 14-entry odds tables.
bool inRange(int n) { return n >= 0 && n <= 27; }

// The caller keeps low..high inside 0..27, as std::bitset::set throws out_of_range beyond bit 27.
ResultSet matching(int low, int high, auto predicate) {
    ResultSet set;
    for (int n = low; n <= high; ++n)
        if (predicate(n)) set.set(n);
    return set;
}

// The two-character remainder captions: modulus 3..7 followed by the remainder.
bool remainderGroup(std::string_view group, int& modulus, int& rest) {
    // Only a modulus digit 3..7 with a smaller remainder is accepted: "53" gives modulus 5 and
    // remainder 3, while "35" fails because 5 is not below 3.
    if (group.size() != 2) return false;
    if (group[0] < '3' || group[0] > '7' || group[1] < '0' || group[1] > '9') return false;
    modulus = group[0] - '0';
    rest = group[1] - '0';
    return rest < modulus;
}

}  // namespace

GameVariant variantOf(std::string_view gameId) {
    // The order matters: an id holding both "16" and "10" is V16, and an id with neither, the test
    // id included, is V28.
    if (gameId.find("16") != std::string_view::npos) return GameVariant::V16;
    if (gameId.find("10") != std::string_view::npos) return GameVariant::V10;
    return GameVariant::V28;
}

ResultRange resultRange(GameVariant variant) {
    switch (variant) {
        case GameVariant::V16:
            return {3, 18};
        case GameVariant::V10:
            return {1, 10};
        default:
            return {0, 27};
    }
}

int standardProportion(GameVariant variant, int result) {
    if (!inRange(result)) return 0;
    switch (variant) {
        case GameVariant::V16:
            return kProportions16[result];
        case GameVariant::V10:
            return kProportions10[result];
        default:
            return kProportions28[result];
    }
}

double payoutOdds(int result) {
    // Results fold onto their mirror: 20 reads kPayout[min(20, 7)], the same entry as 7.
    return inRange(result) ? kPayout[std::min(result, 27 - result)] : 0;
}

double referenceOdds(int result) {
    return inRange(result) ? kReference[std::min(result, 27 - result)] : 0;
}

bool isMember(std::string_view list, int result) {
    char needle[8];
    // The commas around the number keep 1 from matching inside ",12,".
    int len = std::snprintf(needle, sizeof needle, ",%d,", result);
    return list.find(std::string_view(needle, static_cast<std::size_t>(len))) !=
           std::string_view::npos;
}

ResultSet membersOf(std::string_view list) {
    // One pass: n is a member when ",n," occurs; neighbouring members share their comma.
    ResultSet set;
    std::size_t i = list.find(',');
    while (i != std::string_view::npos && i + 1 < list.size()) {
        std::size_t j = i + 1;
        int value = 0;
        while (j < list.size() && list[j] >= '0' && list[j] <= '9') {
            // The value stops growing at 1000, so a long digit run cannot overflow; such a value
            // then fails inRange.
            if (value < 1000) value = value * 10 + (list[j] - '0');
            ++j;
        }
        const std::size_t digits = j - i - 1;
        // Only the forms numberListOf writes count: ",07," or ",007," does not make 7 a member.
        const bool canonical = digits == 1 || (digits == 2 && list[i + 1] != '0');
        if (digits > 0 && canonical && j < list.size() && list[j] == ',' && inRange(value))
            set.set(value);
        // The search resumes at the closing comma so it can open the next item: in ",3,5," the 3
        // ends at index 2, which then starts the 5. Without digits it moves past the comma,
        // skipping doubled commas.
        i = list.find(',', digits > 0 ? j : i + 1);
    }
    return set;
}

std::string numberListOf(const ResultSet& set) {
    if (set.none()) return {};
    std::string out = ",";
    for (int n = 0; n < 28; ++n)
        if (set.test(n)) out += std::to_string(n) + ",";
    return out;
}

std::string normalize(std::string_view list) { return numberListOf(membersOf(list)); }

int coverageOf(const ResultSet& set) {
    int total = 0;
    // The V28 proportions are used whatever the variant.
    for (int n = 0; n < 28; ++n)
        if (set.test(n)) total += kProportions28[n];
    return total;
}

int coverageOf(std::string_view list) { return coverageOf(membersOf(list)); }

// The complement is taken over all 28 bits regardless of variant: ",0," gives ",1,2,...,27,".
std::string complementOf(std::string_view list) { return numberListOf(~membersOf(list)); }

ResultSet groupSet(std::string_view group, GameVariant variant) {
    const bool v16 = variant == GameVariant::V16;
    // Only V16 gets its own bounds; V10 shares the V28 ones except for 全选 below.
    const int low = v16 ? 3 : 0, high = v16 ? 18 : 27;
    const int bigFrom = v16 ? 11 : 14;
    const int midLow = v16 ? 8 : 10, midHigh = v16 ? 13 : 17;
    auto big = [&](int n) { return n >= bigFrom; };
    auto mid = [&](int n) { return n >= midLow && n <= midHigh; };
    auto odd = [](int n) { return n % 2 == 1; };
    auto set = [&](auto predicate) { return matching(low, high, predicate); };

    if (group == "全选") {
        if (variant == GameVariant::V10) return matching(1, 10, [](int) { return true; });
        return set([](int) { return true; });
    }
    if (group == "大") return set(big);
    if (group == "小") return set([&](int n) { return !big(n); });
    if (group == "中") return set(mid);
    if (group == "边") return set([&](int n) { return !mid(n); });
    if (group == "单") return set(odd);
    if (group == "双") return set([&](int n) { return !odd(n); });
    if (group == "大中") return set([&](int n) { return big(n) && mid(n); });
    // Big and edge together: for V28, 18..27.
    if (group == "大边") return set([&](int n) { return n > midHigh; });
    if (group == "大单") return set([&](int n) { return big(n) && odd(n); });
    if (group == "大双") return set([&](int n) { return big(n) && !odd(n); });
    if (group == "中单") return set([&](int n) { return mid(n) && odd(n); });
    if (group == "中双") return set([&](int n) { return mid(n) && !odd(n); });
    if (group == "小中") return set([&](int n) { return !big(n) && mid(n); });
    if (group == "小边") return set([&](int n) { return n < midLow; });
    if (group == "小单") return set([&](int n) { return !big(n) && odd(n); });
    if (group == "小双") return set([&](int n) { return !big(n) && !odd(n); });
    if (group == "小尾") return set([](int n) { return n % 10 <= 4; });
    if (group == "大尾") return set([](int n) { return n % 10 > 4; });
    // A digit followed by the three UTF-8 bytes of 尾; "3尾" selects 3, 13 and 23 in V28.
    if (group.size() == 4 && group.substr(1) == "尾" && group[0] >= '0' && group[0] <= '9') {
        int tail = group[0] - '0';
        return set([tail](int n) { return n % 10 == tail; });
    }
    int modulus = 0, rest = 0;
    // The remainder captions come last, e.g. "30" selects the multiples of 3.
    if (remainderGroup(group, modulus, rest))
        return set([=](int n) { return n % modulus == rest; });
    // An unknown caption gives the empty set, which groupList prints as empty text.
    return {};
}

std::string groupList(std::string_view group, GameVariant variant) {
    return numberListOf(groupSet(group, variant));
}

bool isBig(int sum, GameVariant variant) {
    switch (variant) {
        case GameVariant::V16:
            return sum > 10;
        case GameVariant::V10:
            return sum > 5;
        default:
            return sum > 13;
    }
}

// For V28 and V16 these bounds match groupSet's middle ranges, 10..17 and 8..13.
bool isMiddle(int sum, GameVariant variant) {
    switch (variant) {
        case GameVariant::V16:
            return sum > 7 && sum < 14;
        case GameVariant::V10:
            return sum > 3 && sum < 8;
        default:
            return sum > 9 && sum < 18;
    }
}

}  // namespace brennix
