/*
 * Computes the system modes' predictions from the draw history. Each rule reads the newest draws
 * through DrawInputs and returns a ResultSet of candidate sums, built from ranges, fixed tables,
 * remainder classes and tail groups. predictSystemModes runs the rules once per call and writes
 * each set into its ModeTable row. A few rules reuse another rule's set, so those sets are
 * computed first and kept. Two rules need more than 26 or 49 rows of history and are skipped when
 * it is shorter, and the table's change signal is emitted once at the end.
 */
#include "modes/SystemModes.h"

#include "modes/DrawInputs.h"
#include "modes/ModeTable.h"

#include <algorithm>
#include <array>

namespace brennix {
namespace {

using modes::add;
using modes::DrawInputs;
using modes::rangeSet;
using modes::remainderClass;
using modes::remove;
using modes::setOf;
using modes::tailGroup;

// Union of the classes mod m named in `remainders`.
ResultSet classes(std::initializer_list<int> remainders, int m) {
    // Starts empty, so an empty list gives an empty set, and a repeated remainder adds nothing
    // new.
    ResultSet set;
    for (int r : remainders) set |= remainderClass(r, m);
    return set;
}

// Lets standard drop one whole parity block with a single call.
void removeAll(ResultSet& set, std::initializer_list<int> members) {
    for (int n : members) remove(set, n);
}

// Row 0 "标准算法": 1 .. 26 minus s_0, minus a parity/zone block, minus class s_0 mod 7.
ResultSet standard(const DrawInputs& in) {
    // Example s0 = 12: 12 is removed. 12 is even and in 10 .. 13, so 19, 21, 23 and 25 go. Then
    // class 12 mod 7 = 5 removes 5, 12, 19 and 26.
    const int s0 = in.s(0);
    ResultSet set = rangeSet(1, 26);
    remove(set, s0);
    const bool odd = s0 % 2 == 1;
    // The four zones together cover 0 .. 27; a sum outside them removes no block.
    if (s0 >= 0 && s0 <= 9)
        removeAll(set,
                  odd ? std::initializer_list<int>{14, 16} : std::initializer_list<int>{15, 17});
    else if (s0 >= 10 && s0 <= 13)
        removeAll(set, odd ? std::initializer_list<int>{18, 20, 22, 24, 26}
                           : std::initializer_list<int>{19, 21, 23, 25});
    else if (s0 >= 14 && s0 <= 17)
        removeAll(set, odd ? std::initializer_list<int>{2, 4, 6, 8}
                           : std::initializer_list<int>{1, 3, 5, 7, 9});
    else if (s0 >= 18 && s0 <= 27)
        removeAll(set,
                  odd ? std::initializer_list<int>{10, 12} : std::initializer_list<int>{11, 13});
    // Every number sharing s0's remainder mod 7 is removed, s0 itself included again.
    for (int n = 1; n <= 26; ++n)
        if (n % 7 == s0 % 7) remove(set, n);
    return set;
}

// Row 1 "标准算法加强": row 0's set minus blocks chosen by a_0 and by s_0 mod 10.
ResultSet standardPlus(const DrawInputs& in, ResultSet set) {
    // Indexed by the digit mod 5, so digits five apart share one block, as the trailing labels
    // pair them.
    static const std::array<ResultSet, 5> byFirstDigit = {
        setOf({10, 20}), setOf({6, 11, 16, 21}), setOf({7, 12, 17}), setOf({8, 13, 18}),
        setOf({9, 14, 19})};  // "0"/"5", "1"/"6", "2"/"7", "3"/"8", "4"/"9"
    // A negative aChar skips this step, so only the tail block below is removed.
    if (const int a = in.aChar(0); a >= 0) set &= ~byFirstDigit[static_cast<std::size_t>(a % 5)];
    static const std::array<ResultSet, 10> byTail = {
        setOf({10, 20, 9, 19}), setOf({10, 20, 11, 21}), setOf({12, 11, 21}), setOf({12, 13}),
        setOf({14, 13}),        setOf({15, 14}),         setOf({6, 16, 15}),  setOf({7, 17, 6, 16}),
        setOf({8, 18, 7, 17}),  setOf({9, 19, 8, 18})};
    // Example s0 = 12: index 2 removes 11, 12 and 21. `set` is a by-value parameter, so row 0's
    // set stays as it was.
    return set & ~byTail[static_cast<std::size_t>(in.s(0) % 10)];
}

// Row 2 "网友小禾提供": a fixed set per s_0 mod 7.
ResultSet xiaoHe(const DrawInputs& in) {
    // Every other input is ignored; only s0 mod 7 picks the set.
    static const std::array<ResultSet, 7> sets = {
        setOf({8, 9, 11, 12, 13, 15, 16, 18}), setOf({8, 9, 10, 12, 13, 14, 16, 17}),
        setOf({10, 11, 13, 14, 15, 17, 18}),   setOf({8, 11, 12, 14, 15, 16, 18}),
        setOf({8, 9, 12, 13, 15, 16, 17}),     setOf({8, 9, 10, 13, 14, 16, 17, 18}),
        setOf({8, 9, 10, 11, 14, 15, 17, 18})};
    // Example s0 = 20: 20 % 7 = 6 picks the last set, {8, 9, 10, 11, 14, 15, 17, 18}.
    return sets[static_cast<std::size_t>(in.s(0) % 7)];
}

// Row 3 "网友提供7352": table A and the tail group of each of s_3, s_5, s_11.
ResultSet friend7352(const DrawInputs& in) {
    // clang-format off
    static const std::array<ResultSet, 28> tableA = {
        rangeSet(10, 17), rangeSet(10, 17), rangeSet(10, 17),                      // 0 .. 2
        setOf({3, 5, 8, 12, 13}),                                                   // 3
        setOf({7, 9, 11, 12, 14, 16, 17}),                                          // 4
        setOf({3, 5, 8, 10, 12, 15, 18, 20}),                                       // 5
        setOf({12, 16, 18}),                                                        // 6
        setOf({7, 9, 11, 12, 14, 16, 17, 21}),                                      // 7
        setOf({3, 5, 13, 16, 18, 20}),                                              // 8
        setOf({6, 9, 12, 16, 18}),                                                  // 9
        setOf({6, 12, 15, 16, 18, 20}),                                             // 10
        setOf({7, 9, 11, 14, 16, 17, 21}),                                          // 11
        setOf({6, 9, 12, 15, 16, 18, 21}),                                          // 12
        setOf({3, 8, 18, 23}),                                                      // 13
        setOf({4, 7, 11, 16, 17, 21}),                                              // 14
        setOf({5, 8, 9, 12, 15, 16, 18, 20}),                                       // 15
        setOf({6, 9, 10, 12, 19}),                                                  // 16
        setOf({7, 9, 11, 14, 16, 19, 21, 24}),                                      // 17
        setOf({8, 9, 12, 13, 15}),                                                  // 18
        setOf({9, 10, 16}),                                                         // 19
        setOf({5, 8, 10, 12, 15, 16, 22}),                                          // 20
        setOf({7, 9, 11, 12, 14, 16, 17, 18, 21}),                                  // 21
        setOf({11, 12, 20}),                                                        // 22
        rangeSet(10, 17), rangeSet(10, 17), rangeSet(10, 17), rangeSet(10, 17),
        rangeSet(10, 17)};                                                          // 23 .. 27
    // clang-format on
    ResultSet set;
    // Only the sums s_3, s_5 and s_11 are read; each adds its table row and the tail group of its
    // last digit.
    for (int k : {3, 5, 11}) {
        const int x = in.s(k);
        // A sum outside the table's 28 rows adds nothing, so the result can be empty.
        if (x < 0 || x > 27) continue;
        // Example x = 15: row 15, {5, 8, 9, 12, 15, 16, 18, 20}, joined with tailGroup(5).
        set |= tableA[static_cast<std::size_t>(x)] | tailGroup(x % 10);
    }
    return set;
}

// Row 4 "系统算法12路": three parts chosen by a_0, b_0, c_0 mod 4.
ResultSet routes12(const DrawInputs& in) {
    ResultSet set;
    // Example a0 = 5: 5 % 4 = 1 picks 10 .. 13 and 18 .. 27, while a0 = 3 or 4 picks 0 .. 9 and 14
    // .. 17. The two halves together cover 0 .. 27.
    const int a = in.a(0) % 4;
    set |= (a == 0 || a == 3) ? rangeSet(0, 9) | rangeSet(14, 17)
                              : rangeSet(10, 13) | rangeSet(18, 27);
    static const std::array<ResultSet, 4> byB = {
        setOf({1, 3, 5, 7, 9, 11, 13}), setOf({15, 17, 19, 21, 23, 25, 27}),
        setOf({0, 2, 4, 6, 8, 10, 12}), setOf({14, 16, 18, 20, 22, 24, 26})};
    static const std::array<ResultSet, 4> byC = {setOf({11, 13, 15, 17}), setOf({10, 12, 14, 16}),
                                                 setOf({1, 3, 5, 7, 9, 19, 21, 23, 25, 27}),
                                                 setOf({0, 2, 4, 6, 8, 18, 20, 22, 24, 26})};
    // The three parts are joined by union, so overlaps add nothing and the chosen half is always
    // contained whole.
    set |= byB[static_cast<std::size_t>(in.b(0) % 4)];
    set |= byC[static_cast<std::size_t>(in.c(0) % 4)];
    return set;
}

// Row 5 "系统算法3余": the two classes mod 3 other than x.
ResultSet mod3(const DrawInputs& in) {
    // Example c0 = 4, a0 = 8: v = 1 and f = 2, so x = 2 and the result is the sums in classes 0
    // and 1 mod 3.
    const int v = in.c(0) % 3, f = in.a(0) % 3;
    const int x = f == 2 ? (v + 1) % 3 : v;
    // The complement is cut back to 0 .. 27 so the result holds only sums.
    return ~remainderClass(x, 3) & rangeSet(0, 27);
}

// Row 6 "系统算法4余": two classes mod 4 by s_0 mod 4 (r) and c_0 mod 4 (v).
ResultSet mod4(const DrawInputs& in) {
    static const int table[4][4][2] = {{{0, 1}, {0, 3}, {1, 2}, {0, 2}},
                                       {{1, 3}, {2, 3}, {0, 1}, {0, 3}},
                                       {{1, 2}, {2, 3}, {0, 2}, {0, 1}},
                                       {{1, 2}, {1, 3}, {0, 1}, {1, 3}}};
    // Example s0 = 13, c0 = 6: row 1, column 2 gives {0, 1}, the sums with remainder 0 or 1 mod 4.
    const int* pair = table[in.s(0) % 4][in.c(0) % 4];
    return remainderClass(pair[0], 4) | remainderClass(pair[1], 4);
}

// Row 7 "系统算法5余": three classes mod 5 by a_0.
ResultSet mod5(const DrawInputs& in) {
    static const int table[10][3] = {{1, 3, 4}, {0, 3, 4}, {0, 1, 3}, {1, 2, 4}, {0, 1, 3},
                                     {2, 3, 4}, {0, 2, 4}, {1, 3, 4}, {1, 2, 4}, {1, 2, 3}};
    // Example a0 = 7: row 7 is {1, 3, 4}, the sums with those remainders mod 5.
    const int* row = table[in.a(0) % 10];
    return classes({row[0], row[1], row[2]}, 5);
}

// Row 8 "系统算法6尾": tail groups of the tails of the 10 newest sums.
ResultSet tail6(const DrawInputs& in) {
    ResultSet set;
    // Sums sharing a last digit add their group once; ten different tails give every tail group.
    for (int k = 0; k < 10; ++k) set |= tailGroup(in.s(k) % 10);
    return set;
}

// Row 9 "系统算法7尾": all minus the tails of c_0, the issue's last digit and a_0 + c_0.
ResultSet tail7(const DrawInputs& in) {
    // Example a0 = 6, c0 = 7: the third tail is 13 % 10 = 3. Repeated tails remove the same group
    // only once.
    const ResultSet removed = tailGroup(in.cChar(0)) | tailGroup(in.issueLastDigit(0)) |
                              tailGroup((in.a(0) + in.c(0)) % 10);
    return rangeSet(0, 27) & ~removed;
}

// Row 10 "系统算法8尾": all minus the tails of a_0 and b_0.
ResultSet tail8(const DrawInputs& in) {
    // Two tail groups at most are removed, from the first two digits of draw 0.
    return rangeSet(0, 27) & ~(tailGroup(in.aChar(0)) | tailGroup(in.bChar(0)));
}

// Rows 11 .. 13 repeat the group of s_1 (28 thresholds; 16 lists for the 16 game).
GameVariant listVariant(const DrawInputs& in) {
    // Any game id containing "16" counts as the 16 game; every other id uses the 28 thresholds.
    return in.gameId().find("16") != std::string::npos ? GameVariant::V16 : GameVariant::V28;
}

// The order must match the names in listGroup, because a member's value indexes that table's
// columns.
enum ListGroup { Small, Big, Middle, Edge, Odd, Even };

// The bet-board groups of the two list variants, worked out once.
ResultSet listGroup(ListGroup group, GameVariant variant) {
    // Built once on the first call: row 0 holds the V28 groups and row 1 the V16 groups, with one
    // column per ListGroup.
    static const auto groups = [] {
        std::array<std::array<ResultSet, 6>, 2> table{};
        const char* names[] = {"小", "大", "中", "边", "单", "双"};
        for (std::size_t i = 0; i < 6; ++i) {
            table[0][i] = groupSet(names[i], GameVariant::V28);
            table[1][i] = groupSet(names[i], GameVariant::V16);
        }
        return table;
    }();
    return groups[variant == GameVariant::V16 ? 1 : 0][group];
}

ResultSet bigSmall(const DrawInputs& in) {
    // Example s1 = 13 is Small and s1 = 14 is Big.
    return listGroup(in.s(1) <= 13 ? Small : Big, listVariant(in));
}

ResultSet middleEdge(const DrawInputs& in) {
    const int s1 = in.s(1);
    // Middle is 10 .. 17, so 9 and 18 are Edge.
    return listGroup(s1 > 9 && s1 < 18 ? Middle : Edge, listVariant(in));
}

ResultSet oddEven(const DrawInputs& in) {
    return listGroup(in.s(1) % 2 == 1 ? Odd : Even, listVariant(in));
}

// Row 16 "胆码推测": digit-wise sums of the 13 newest draws with rows s_0 and 26.
ResultSet banker(const DrawInputs& in) {
    // Row q = 26 sets the history depth, and the caller runs this only when rows() > 26. Example
    // a(p) = 3, a(26) = 5: ap = 8, so an a digit of 4 in any of the 13 newest draws adds 12.
    const int p = in.s(0), q = 26;
    const int ap = in.a(p) + in.a(q), bp = in.b(p) + in.b(q), cp = in.c(p) + in.c(q);
    ResultSet set;
    // Up to 39 numbers are added, and repeated values count once.
    for (int k = 0; k <= 12; ++k) {
        add(set, in.a(k) + ap);
        add(set, in.b(k) + bp);
        add(set, in.c(k) + cp);
    }
    return set;
}

// Row 17 "尾数交叉": tail groups of eleven digit combinations.
ResultSet tailCross(const DrawInputs& in) {
    const int a0 = in.a(0), b0 = in.b(0), c0 = in.c(0);
    ResultSet set = tailGroup(in.aChar(0)) | tailGroup(in.bChar(0)) | tailGroup(in.cChar(0));
    // Eight more tails follow the three digits: three pair sums of draw 0, three column sums over
    // draws 0 .. 2, and two diagonals.
    for (int t : {(a0 + b0) % 10, (a0 + c0) % 10, (c0 + b0) % 10, (a0 + in.a(1) + in.a(2)) % 10,
                  (b0 + in.b(1) + in.b(2)) % 10, (c0 + in.c(1) + in.c(2)) % 10,
                  (a0 + in.b(1) + in.c(2)) % 10, (c0 + in.b(1) + in.a(2)) % 10})
        set |= tailGroup(t);
    return set;
}

// Row 18 "尾数全包": row 17's set plus the tails of the nine digits of rows 0 .. 2.
ResultSet tailAll(const DrawInputs& in, ResultSet set) {
    // Draw 0's digit tails are already in the set from tailCross, so only draws 1 and 2 can add
    // groups.
    for (int k = 0; k <= 2; ++k)
        set |= tailGroup(in.aChar(k)) | tailGroup(in.bChar(k)) | tailGroup(in.cChar(k));
    return set;
}

// Row 19 "尾数几率排序": the tails whose count among the 50 newest sums is one of the
// eight smallest counts.
ResultSet tailOdds(const DrawInputs& in) {
    std::array<int, 10> counts{};
    // Counts the last digit of each of the 50 newest sums; the caller requires rows() > 49.
    for (int k = 0; k < 50; ++k) ++counts[static_cast<std::size_t>(in.s(k) % 10)];
    std::array<int, 10> sorted = counts;
    std::sort(sorted.begin(), sorted.end());
    ResultSet set;
    for (int t = 0; t < 10; ++t)
        if (counts[static_cast<std::size_t>(t)] <= sorted[7]) set |= tailGroup(t);
    return set;
}

// Row 20 "神龙摆尾": follow the last move of the sum.
ResultSet dragonTail(const DrawInputs& in) {
    const int s0 = in.s(0), s1 = in.s(1);
    // Example s0 = 15, s1 = 9: the sum rose, giving 0 .. 15. A fall from 20 to 15 gives 15 .. 27,
    // and equal sums give everything.
    if (s0 > s1) return rangeSet(0, s0);
    if (s0 < s1) return rangeSet(s0, 27);
    return rangeSet(0, 27);
}

}  // namespace

const std::vector<std::string>& systemModeNames() {
    // The order must match sysrow::SystemRow, since the names label the rows by position: 21 names
    // for the 21 rows.
    static const std::vector<std::string> names = {
        "标准算法",    "标准算法加强", "网友小禾提供", "网友提供7352", "系统算法12路",
        "系统算法3余", "系统算法4余",  "系统算法5余",  "系统算法6尾",  "系统算法7尾",
        "系统算法8尾", "系统算法大小", "系统算法中边", "系统算法单双", "系统算法35余",
        "战神模式",    "胆码推测",     "尾数交叉",     "尾数全包",     "尾数几率排序",
        "神龙摆尾"};
    return names;
}

void predictSystemModes(ModeTable& table, const DrawHistory& history) {
    using namespace sysrow;
    // The history is wrapped once, and every rule below reads through this wrapper.
    const DrawInputs in(history);
    // Each call replaces one row's prediction; the change signal is held back until every row is
    // written.
    auto put = [&table](int row, const ResultSet& set) {
        table.setPrediction(row, Prediction::of(set));
    };

    // Row 0's set is kept because row 1 narrows it further.
    const ResultSet standardSet = standard(in);
    put(Standard, standardSet);
    put(StandardPlus, standardPlus(in, standardSet));
    put(XiaoHe, xiaoHe(in));
    // The mod 3 and mod 5 sets are kept for row 14, which is their union.
    const ResultSet mod3Set = mod3(in);
    put(Mod3, mod3Set);
    put(Mod4, mod4(in));
    const ResultSet mod5Set = mod5(in);
    put(Mod5, mod5Set);
    put(Tail6, tail6(in));
    put(Tail7, tail7(in));
    put(Tail8, tail8(in));
    put(BigSmall, bigSmall(in));
    put(MiddleEdge, middleEdge(in));
    put(OddEven, oddEven(in));
    put(Routes12, routes12(in));
    put(Friend7352, friend7352(in));
    put(Mod35, mod3Set | mod5Set);
    // Row 18 extends row 17's set, so it is computed first and kept.
    const ResultSet crossSet = tailCross(in);
    put(TailCross, crossSet);
    put(TailAll, tailAll(in, crossSet));
    // Rows 16 and 19 are written only with enough history; otherwise their earlier prediction
    // stays. Row 15 is never written here.
    if (in.rows() > 26) put(Banker, banker(in));
    if (in.rows() > 49) put(TailOdds, tailOdds(in));
    put(DragonTail, dragonTail(in));
    // A single notification after all rows are written lets listeners redraw once.
    table.cellsChanged.emit();
}

}  // namespace brennix
