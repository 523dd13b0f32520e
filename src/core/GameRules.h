#pragma once
// The number model of the "28" games: variants, result ranges, number lists,
// standard proportions, the two odds tables and the quick-select groups.

#include <bitset>
#include <string>
#include <string_view>

namespace brennix {

enum class GameVariant { V28 = 28, V16 = 16, V10 = 10 };

inline constexpr const char* kTestGameId = "qz28";

// A set of results 0..27 kept as bits; the text form is a NumberList.
using ResultSet = std::bitset<28>;

struct ResultRange {
    int low;
    int high;
};

GameVariant variantOf(std::string_view gameId);
ResultRange resultRange(GameVariant variant);
int standardProportion(GameVariant variant, int result);
double payoutOdds(int result);
double referenceOdds(int result);

// NumberList helpers. A list is ",a,b,c,"; doubled commas and repeats are legal.
bool isMember(std::string_view list, int result);
ResultSet membersOf(std::string_view list);
std::string numberListOf(const ResultSet& set);  // canonical: ",0,3,27," or empty
std::string normalize(std::string_view list);
int coverageOf(std::string_view list);
int coverageOf(const ResultSet& set);
std::string complementOf(std::string_view list);

// The quick-select group of a bet-board caption ("大", "0尾", "53", "全选" ...); the
// empty text for an unknown caption.
std::string groupList(std::string_view group, GameVariant variant);
ResultSet groupSet(std::string_view group, GameVariant variant);

// Category predicates of a result for a variant.
bool isBig(int sum, GameVariant variant);
bool isMiddle(int sum, GameVariant variant);
inline bool isOdd(int sum) { return sum % 2 == 1; }
inline int remainder(int sum, int modulus) { return modulus > 0 ? sum % modulus : 0; }
inline bool isBigTail(int sum) { return sum % 10 > 4; }

}  // namespace brennix
