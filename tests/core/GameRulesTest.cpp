/*
 * Tests the game rules that depend on the variant: which variant a game id names, each variant's
 * result range, the quick-select captions and the NumberList strings they produce, and the list
 * operations (membership, membersOf, normalize, coverage, complement). It also checks the
 * proportion tables, the two odds tables built from them, and the big, middle, odd, tail and
 * remainder predicates. Expected lists are built with listOf, so every expectation uses the same
 * comma framing the code produces.
 */
#include "core/GameRules.h"

#include <cmath>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace brennix {
namespace {

// The NumberList of the results low, low + step, ... up to high.
std::string listOf(int low, int high, int step = 1) {
    // The list starts with a comma and every number is followed by one, so each member is framed
    // as ",n,". For example listOf(3, 9, 3) is ",3,6,9,", and an empty range (low > high) gives
    // just ",".
    std::string list = ",";
    for (int n = low; n <= high; n += step) list += std::to_string(n) + ",";
    return list;
}

// Same framing for an explicit set, kept in the order given.
std::string listOf(std::initializer_list<int> results) {
    std::string list = ",";
    for (int n : results) list += std::to_string(n) + ",";
    return list;
}

// A game id ending in neither 16 nor 10, including the empty id, falls back to V28. Ranges are V28
// 0..27, V16 3..18 and V10 1..10.
TEST(Variant, DerivedFromTheGameIdInOrder) {
    EXPECT_EQ(variantOf("bbkx16"), GameVariant::V16);
    EXPECT_EQ(variantOf("douwanjs10"), GameVariant::V10);
    EXPECT_EQ(variantOf("qz28"), GameVariant::V28);
    EXPECT_EQ(variantOf("pc28"), GameVariant::V28);
    EXPECT_EQ(variantOf(""), GameVariant::V28);
    EXPECT_EQ(variantOf("x1016"), GameVariant::V16);  // "16" is tested before "10"
    EXPECT_EQ(resultRange(GameVariant::V28).low, 0);
    EXPECT_EQ(resultRange(GameVariant::V28).high, 27);
    EXPECT_EQ(resultRange(GameVariant::V16).low, 3);
    EXPECT_EQ(resultRange(GameVariant::V16).high, 18);
    EXPECT_EQ(resultRange(GameVariant::V10).low, 1);
    EXPECT_EQ(resultRange(GameVariant::V10).high, 10);
}

// One caption with its expected list for V28 and for V16.
struct GroupCase {
    const char* caption;
    std::string list28;
    std::string list16;
};

TEST(QuickSelect, EveryNamedGroupForBothLists) {
    // Two-part rows join two lists, and substr(1) drops the second list's leading comma so a
    // single comma separates the parts: ",0,…,9," + "18,…,27,". The V16 lists hold only results
    // 3..18, so the "0尾" row there is just 10 and the "9尾" row just 9.
    const GroupCase cases[] = {
        {"大", listOf(14, 27), listOf(11, 18)},
        {"小", listOf(0, 13), listOf(3, 10)},
        {"中", listOf(10, 17), listOf(8, 13)},
        {"边", listOf(0, 9) + listOf(18, 27).substr(1), listOf(3, 7) + listOf(14, 18).substr(1)},
        {"单", listOf(1, 27, 2), listOf(3, 17, 2)},
        {"双", listOf(0, 26, 2), listOf(4, 18, 2)},
        {"大中", listOf({14, 15, 16, 17}), listOf({11, 12, 13})},
        {"大边", listOf(18, 27), listOf(14, 18)},
        {"大单", listOf({15, 17, 19, 21, 23, 25, 27}), listOf({11, 13, 15, 17})},
        {"大双", listOf({14, 16, 18, 20, 22, 24, 26}), listOf({12, 14, 16, 18})},
        {"中单", listOf({11, 13, 15, 17}), listOf({9, 11, 13})},
        {"中双", listOf({10, 12, 14, 16}), listOf({8, 10, 12})},
        {"小中", listOf({10, 11, 12, 13}), listOf({8, 9, 10})},
        {"小边", listOf(0, 9), listOf(3, 7)},
        {"小单", listOf({1, 3, 5, 7, 9, 11, 13}), listOf({3, 5, 7, 9})},
        {"小双", listOf({0, 2, 4, 6, 8, 10, 12}), listOf({4, 6, 8, 10})},
        {"0尾", listOf({0, 10, 20}), listOf({10})},
        {"1尾", listOf({1, 11, 21}), listOf({11})},
        {"2尾", listOf({2, 12, 22}), listOf({12})},
        {"3尾", listOf({3, 13, 23}), listOf({3, 13})},
        {"4尾", listOf({4, 14, 24}), listOf({4, 14})},
        {"5尾", listOf({5, 15, 25}), listOf({5, 15})},
        {"6尾", listOf({6, 16, 26}), listOf({6, 16})},
        {"7尾", listOf({7, 17, 27}), listOf({7, 17})},
        {"8尾", listOf({8, 18}), listOf({8, 18})},
        {"9尾", listOf({9, 19}), listOf({9})},
        {"小尾", listOf({0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24}),
         listOf({3, 4, 10, 11, 12, 13, 14})},
        {"大尾", listOf({5, 6, 7, 8, 9, 15, 16, 17, 18, 19, 25, 26, 27}),
         listOf({5, 6, 7, 8, 9, 15, 16, 17, 18})},
        {"全选", listOf(0, 27), listOf(3, 18)},
    };
    // Each caption is checked for V28 and V16. V10 reuses the V28 list for every caption except
    // "全选", which follows V10's own range 1..10 (checked after the loop).
    for (const auto& c : cases) {
        EXPECT_EQ(groupList(c.caption, GameVariant::V28), c.list28) << c.caption;
        EXPECT_EQ(groupList(c.caption, GameVariant::V16), c.list16) << c.caption;
        // The 10 variant uses the 28 lists, except for "全选".
        if (std::string(c.caption) != "全选") {
            EXPECT_EQ(groupList(c.caption, GameVariant::V10), c.list28) << c.caption;
        }
    }
    EXPECT_EQ(groupList("全选", GameVariant::V10), listOf(1, 10));
}

// A two-digit caption is the modulus (3..7) followed by a remainder below it. The list holds every
// result with n % modulus == remainder: "53" gives 3, 8, 13, 18, 23. V10 again takes the V28 list.
TEST(QuickSelect, RemainderGroupsAreModulusThenRemainder) {
    for (int modulus = 3; modulus <= 7; ++modulus)
        for (int rest = 0; rest < modulus; ++rest) {
            const std::string caption = std::to_string(modulus) + std::to_string(rest);
            const int first28 = rest;
            // V16 results start at 3, so its first member is the smallest n ≥ 3 with the wanted
            // remainder. For "52", n runs 3, 4, 5, 6, 7 and stops at 7 because 7 % 5 == 2, giving
            // ",7,12,17,".
            int first16 = 3;
            while (first16 % modulus != rest) ++first16;
            EXPECT_EQ(groupList(caption, GameVariant::V28), listOf(first28, 27, modulus))
                << caption;
            EXPECT_EQ(groupList(caption, GameVariant::V16), listOf(first16, 18, modulus))
                << caption;
            EXPECT_EQ(groupList(caption, GameVariant::V10), listOf(first28, 27, modulus))
                << caption;
        }
    EXPECT_EQ(groupList("53", GameVariant::V28), listOf({3, 8, 13, 18, 23}));
}

// Unknown captions give the empty list. These include a remainder not below its modulus ("37",
// "77"), a modulus outside 3..7 ("80", "29"), a two-digit tail, a doubled word, a bare tail word
// with no digit or a letter for a digit, and a cut-off word.
TEST(QuickSelect, UnknownCaptionsGiveTheEmptyList) {
    for (const char* caption : {"", "37", "77", "80", "29", "10尾", "大大", "尾", "x尾", "全"})
        EXPECT_EQ(groupList(caption, GameVariant::V28), "") << caption;
}

// A member is the plain decimal digits of n with a comma on each side, so leading zeros and
// numbers that merely end in n's digits do not match. membersOf keeps only such members within
// 0..27: ",05,105,5,,27,28,-1," yields the same set as ",5,27,". normalize rebuilds the list
// sorted and without duplicates, and gives "" when nothing in it is a member.
TEST(NumberList, MembershipIsCommaDigitsComma) {
    EXPECT_TRUE(isMember(",0,10,20,", 10));
    EXPECT_FALSE(isMember(",0,10,20,", 1));
    EXPECT_FALSE(isMember(",05,", 5));  // not the decimal digits of 5
    EXPECT_FALSE(isMember(",105,", 5));
    EXPECT_FALSE(isMember("5,", 5));     // no comma before
    EXPECT_FALSE(isMember(",5", 5));     // no comma after
    EXPECT_TRUE(isMember(",1,,2,", 2));  // doubled commas are legal
    EXPECT_EQ(membersOf(",05,105,5,,27,28,-1,"), membersOf(",5,27,"));
    EXPECT_EQ(normalize(",3,1,,3,27,"), ",1,3,27,");
    EXPECT_EQ(normalize(""), "");
    EXPECT_EQ(normalize("abc"), "");
    // membersOf agrees with the membership test on every result.
    const std::string messy = ",1,,2,02,3 ,13,013,20,21x,22,";
    // The set from membersOf and isMember must agree for every result 0..27, even on a string with
    // blanks, leading zeros and trailing letters.
    for (int n = 0; n < 28; ++n) EXPECT_EQ(membersOf(messy).test(n), isMember(messy, n)) << n;
}

// Coverage sums the V28 proportions of the distinct members. 0 and 27 weigh 1 each, giving 2. 13
// and 14 weigh 75 each and the doubled 13 counts once, giving 150. All results give 1000 and the
// 14..27 half gives 500.
TEST(NumberList, CoverageCountsEachResultOnce) {
    EXPECT_EQ(coverageOf(",0,27,"), 2);
    EXPECT_EQ(coverageOf(",13,,13,14,"), 150);
    EXPECT_EQ(coverageOf(groupList("全选", GameVariant::V28)), 1000);
    EXPECT_EQ(coverageOf(""), 0);
    EXPECT_EQ(coverageOf(groupList("大", GameVariant::V28)), 500);
}

// The complement is taken over 0..27 and ignores members outside that range, such as 100. The
// complement of the full list is "".
TEST(NumberList, ComplementIsOverAllResults) {
    EXPECT_EQ(complementOf(",0,1,2,"), listOf(3, 27));
    EXPECT_EQ(complementOf(""), listOf(0, 27));
    EXPECT_EQ(complementOf(listOf(0, 27)), "");
    EXPECT_EQ(complementOf(",100,5,"), listOf(0, 4) + listOf(6, 27).substr(1));
    // The complement is always over 0..27, also for a 16 list.
    EXPECT_EQ(complementOf(groupList("全选", GameVariant::V16)),
              listOf({0, 1, 2, 19, 20, 21, 22, 23, 24, 25, 26, 27}));
}

// The V28 table sums to 1000, V16 over 3..18 to 216 and V10 over 1..10 to 100. Indexes outside a
// variant's range still return table entries for V16 and V10, while V28 gives 0 below 0 and above
// 27.
TEST(Proportions, TablesOfTheThreeVariants) {
    int total28 = 0, total16 = 0, total10 = 0;
    for (int n = 0; n < 28; ++n) total28 += standardProportion(GameVariant::V28, n);
    for (int n = 3; n <= 18; ++n) total16 += standardProportion(GameVariant::V16, n);
    for (int n = 1; n <= 10; ++n) total10 += standardProportion(GameVariant::V10, n);
    EXPECT_EQ(total28, 1000);
    EXPECT_EQ(total16, 216);
    EXPECT_EQ(total10, 100);
    EXPECT_EQ(standardProportion(GameVariant::V28, 13), 75);
    EXPECT_EQ(standardProportion(GameVariant::V16, 10), 27);
    EXPECT_EQ(standardProportion(GameVariant::V16, 3), 1);
    EXPECT_EQ(standardProportion(GameVariant::V16, 19), 45);  // a box the variant never uses
    EXPECT_EQ(standardProportion(GameVariant::V10, 7), 10);
    EXPECT_EQ(standardProportion(GameVariant::V10, 0), 1);
    EXPECT_EQ(standardProportion(GameVariant::V10, 11), 69);
    EXPECT_EQ(standardProportion(GameVariant::V28, -1), 0);
    EXPECT_EQ(standardProportion(GameVariant::V28, 28), 0);
    // The 16 row holds the dice counts 1, 3, 6, 10, 15, 21, 25, 27 rising to the middle.
    const int dice[] = {1, 3, 6, 10, 15, 21, 25, 27};
    // Entry i from each end must equal the same dice count, so the eight values cover 3..10 rising
    // and 11..18 falling.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(standardProportion(GameVariant::V16, 3 + i), dice[i]);
        EXPECT_EQ(standardProportion(GameVariant::V16, 18 - i), dice[i]);
    }
}

// payoutOdds truncates 1000 / proportion to two decimals and referenceOdds rounds it. For result
// 2, 1000 / 6 = 166.666… gives 166.66 and 166.67; for 12, 1000 / 73 = 13.698… gives 13.69 and
// 13.7. Proportion 1 at 0 and 27 gives 1000, and 28 is outside the table, giving 0.
TEST(Odds, PayoutTruncatesAndReferenceRounds) {
    EXPECT_DOUBLE_EQ(payoutOdds(2), 166.66);
    EXPECT_DOUBLE_EQ(referenceOdds(2), 166.67);
    EXPECT_DOUBLE_EQ(payoutOdds(25), 166.66);
    EXPECT_DOUBLE_EQ(payoutOdds(12), 13.69);
    EXPECT_DOUBLE_EQ(referenceOdds(12), 13.7);
    EXPECT_DOUBLE_EQ(payoutOdds(0), 1000);
    EXPECT_DOUBLE_EQ(referenceOdds(27), 1000);
    EXPECT_EQ(payoutOdds(28), 0);
    // Both tables are 1000 / proportion, to two decimals, symmetric around 13.5.
    for (int n = 0; n < 28; ++n) {
        const double fair = 1000.0 / standardProportion(GameVariant::V28, n);
        // The 1e-9 keeps floor from cutting a cent off a quotient whose two-decimal value is exact
        // but is stored just below it.
        EXPECT_NEAR(payoutOdds(n), std::floor(fair * 100 + 1e-9) / 100, 1e-9) << n;
        EXPECT_NEAR(referenceOdds(n), std::round(fair * 100) / 100, 1e-9) << n;
        // The V28 table is symmetric, so results n and 27 − n pay alike.
        EXPECT_EQ(payoutOdds(n), payoutOdds(27 - n));
    }
}

// Each row sits on one side of an edge. Big starts at 14, 11 and 6 for V28, V16 and V10, and
// middle spans 10..17, 8..13 and 4..7.
TEST(Categories, EdgesOfEachVariant) {
    struct Case {
        GameVariant variant;
        int sum;
        bool big, middle;
    };
    const Case cases[] = {
        {GameVariant::V28, 13, false, true}, {GameVariant::V28, 14, true, true},
        {GameVariant::V28, 9, false, false}, {GameVariant::V28, 10, false, true},
        {GameVariant::V28, 17, true, true},  {GameVariant::V28, 18, true, false},
        {GameVariant::V16, 10, false, true}, {GameVariant::V16, 11, true, true},
        {GameVariant::V16, 7, false, false}, {GameVariant::V16, 8, false, true},
        {GameVariant::V16, 13, true, true},  {GameVariant::V16, 14, true, false},
        {GameVariant::V10, 5, false, true},  {GameVariant::V10, 6, true, true},
        {GameVariant::V10, 3, false, false}, {GameVariant::V10, 4, false, true},
        {GameVariant::V10, 7, true, true},   {GameVariant::V10, 8, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isBig(c.sum, c.variant), c.big) << static_cast<int>(c.variant) << " " << c.sum;
        EXPECT_EQ(isMiddle(c.sum, c.variant), c.middle)
            << static_cast<int>(c.variant) << " " << c.sum;
    }
    // The tail predicate looks at the last digit only (5..9 is big), so 19 is big and 20 is not. A
    // remainder with modulus 0 gives 0.
    EXPECT_TRUE(isOdd(27));
    EXPECT_FALSE(isOdd(0));
    EXPECT_FALSE(isBigTail(4));
    EXPECT_TRUE(isBigTail(5));
    EXPECT_FALSE(isBigTail(20));
    EXPECT_TRUE(isBigTail(19));
    EXPECT_EQ(remainder(23, 5), 3);
    EXPECT_EQ(remainder(23, 0), 0);  // no division by zero
}

}  // namespace
}  // namespace brennix
