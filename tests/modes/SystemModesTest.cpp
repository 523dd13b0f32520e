/*
 * Checks the system-mode predictions row by row. Each Case loads hand-made draws, newest first,
 * into a DrawHistory and runs predictSystemModes into a system ModeTable. It then compares column
 * 1 of one row with the list text of an expected ResultSet. The helpers without, tailCounts and
 * fillTo build the expected sets and the histories the cases need. Two further tests check two
 * things: rows 16 and 19 keep an earlier prediction until the history reaches 27 and 50 draws, and
 * row 15 stays empty in a table of 21 rows.
 */
#include "core/DrawHistory.h"
#include "modes/ModeTable.h"
#include "modes/SystemModes.h"
#include "support/Histories.h"

#include <gtest/gtest.h>

namespace brennix {
namespace {

using namespace test;  // the hand-made histories and result sets

// Keeps the history and the table in one object, so predict can hand both back through a single
// pointer.
struct Predicted {
    DrawHistory history;
    // The rows are named by systemModeNames(); the failure message indexes the same list with the
    // case's row.
    ModeTable table{ModeTableKind::System, systemModeNames()};
};

// Loads the draws (newest first) and computes the system modes once.
std::unique_ptr<Predicted> predict(const std::vector<Draw>& draws, const std::string& game = "qz28",
                                   long long firstIssue = 100000) {
    auto p = std::make_unique<Predicted>();
    p->history.setGameId(game);
    // firstIssue numbers the loaded draws; every case keeps the default except the row-9 case,
    // which passes 100004.
    test::loadNewestFirst(p->history, draws, firstIssue);
    // Runs only after loading, on a fresh table, so each case's prediction comes from its own
    // draws alone.
    predictSystemModes(p->table, p->history);
    return p;
}

// The set is taken by value, so the caller's set is unchanged; a member that is already absent
// stays absent.
ResultSet without(ResultSet set, std::initializer_list<int> members) {
    for (int n : members) set.reset(static_cast<std::size_t>(n));
    return set;
}

// The 50 newest sums with the given count of each tail 0 .. 9.
std::vector<Draw> tailCounts(const std::vector<int>& counts) {
    // Uses the sums 0..9 themselves, so each sum's tail is t. The counts {10, 9, 8, 7, 6, 5, 2, 1,
    // 1, 1} give ten 0s as the newest draws, then nine 1s, and so on, 50 sums in all.
    std::vector<int> sums;
    for (int t = 0; t < 10; ++t)
        for (int i = 0; i < counts[static_cast<std::size_t>(t)]; ++i) sums.push_back(t);
    return sumsNewestFirst(sums);
}

// Pads the draws with older ones up to `rows` draws.
std::vector<Draw> fillTo(std::vector<Draw> draws, int rows, const std::string& filler = "000") {
    while (static_cast<int>(draws.size()) < rows) draws.push_back(digitsOf(filler));
    // A list already at or past `rows` draws comes back unchanged.
    return draws;
}

struct Case {
    const char* what;
    std::vector<Draw> newestFirst;
    // The index of the system-table row whose column 1 is checked.
    int row;
    ResultSet expected;
    // game and firstIssue repeat the defaults of predict, so only the cases that change them name
    // them.
    std::string game = "qz28";
    long long firstIssue = 100000;
};

// gtest calls this to name a failing parameter by its description instead of its bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class SystemModeRule : public ::testing::TestWithParam<Case> {};

TEST_P(SystemModeRule, Predicts) {
    const Case& c = GetParam();
    auto p = predict(c.newestFirst, c.game, c.firstIssue);
    // Column 1 holds the prediction text, so the expected set is turned into the same list form
    // before comparing.
    EXPECT_EQ(p->table.cellText(c.row, 1), test::listOf(c.expected))
        << c.what << " (row " << c.row << " " << systemModeNames()[static_cast<std::size_t>(c.row)]
        << ")";
}

std::vector<Case> cases() {
    // The row-0 result for the draw 372, reused as the base from which the row-1 case removes
    // members.
    const ResultSet standard372 =
        setOf({1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 20, 22, 24});
    std::vector<Draw> row16 = {digitsOf("100"), digitsOf("222")};
    // The two newest draws, then "000" filler up to 26 draws; 111 is appended after them as the
    // oldest, at index 26, giving 27 draws in all.
    row16 = fillTo(row16, 26);
    row16.push_back(digitsOf("111"));  // row 26
    return {
        {"372: even 12, zone 10..13, class 5 mod 7", {digitsOf("372")}, 0, standard372},
        {"odd 3: zone 0..9, class 3",
         {digitsOf("012")},
         0,
         without(rangeOf(1, 26), {3, 14, 16, 10, 17, 24})},
        {"even 14: zone 14..17, class 0",
         {digitsOf("563")},
         0,
         without(rangeOf(1, 26), {14, 1, 3, 5, 7, 9, 21})},
        {"odd 27: zone 18..27, class 6",
         {digitsOf("999")},
         0,
         without(rangeOf(1, 26), {10, 12, 6, 13, 20})},
        {"372: a 3 and tail 2",
         {digitsOf("372")},
         1,
         without(standard372, {8, 13, 18, 12, 11, 21})},
        {"a 0 with sum 20", {{"099", 20}}, 1, without(rangeOf(1, 26), {6, 9, 10, 11, 13, 19, 20})},
        {"12 mod 7 = 5", {digitsOf("372")}, 2, setOf({8, 9, 10, 13, 14, 16, 17, 18})},
        {"14 mod 7 = 0", {digitsOf("563")}, 2, setOf({8, 9, 11, 12, 13, 15, 16, 18})},
        {"s3 13, s5 0, s11 22", sumsNewestFirst({1, 1, 1, 13, 1, 0, 1, 1, 1, 1, 1, 22}), 3,
         setOf({0, 2, 3, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 22, 23})},
        {"four rows: s5 and s11 read 0", sumsNewestFirst({1, 1, 1, 13}), 3,
         setOf({0, 3, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 20, 23})},
        {"372: a 3, b 3, c 2 mod 4", {digitsOf("372")}, 4, rangeOf(0, 9) | rangeOf(14, 27)},
        {"000", {digitsOf("000")}, 4, rangeOf(0, 9) | setOf({11, 13, 14, 15, 16, 17})},
        {"372: keep classes 0, 1", {digitsOf("372")}, 5, classOf(0, 3) | classOf(1, 3)},
        {"512: a mod 3 = 2 moves the class", {digitsOf("512")}, 5, classOf(1, 3) | classOf(2, 3)},
        {"372: r 0, v 2", {digitsOf("372")}, 6, classOf(1, 4) | classOf(2, 4)},
        {"999: r 3, v 1", {digitsOf("999")}, 6, classOf(1, 4) | classOf(3, 4)},
        {"a 3", {digitsOf("372")}, 7, classOf(1, 5) | classOf(2, 5) | classOf(4, 5)},
        {"a 9", {digitsOf("999")}, 7, classOf(1, 5) | classOf(2, 5) | classOf(3, 5)},
        {"tails of ten sums", sumsNewestFirst({1, 2, 3, 11, 12, 13, 21, 4, 5, 14, 9}), 8,
         tailOf(1) | tailOf(2) | tailOf(3) | tailOf(4) | tailOf(5)},
        {"three rows: missing sums give tail 0", sumsNewestFirst({5, 6, 7}), 8,
         tailOf(0) | tailOf(5) | tailOf(6) | tailOf(7)},
        {"c 2, issue 100004, 3 + 2",
         {digitsOf("372")},
         9,
         rangeOf(0, 27) & ~(tailOf(2) | tailOf(4) | tailOf(5)),
         "qz28",
         100004},
        {"a 3, b 7", {digitsOf("372")}, 10, rangeOf(0, 27) & ~(tailOf(3) | tailOf(7))},
        {"no digits (10 game) removes nothing", {{"", 4}}, 10, rangeOf(0, 27), "douwanjs10"},
        {"s1 13 small", sumsNewestFirst({20, 13}), 11, rangeOf(0, 13)},
        {"s1 14 big", sumsNewestFirst({2, 14}), 11, rangeOf(14, 27)},
        {"one row: s1 reads 0", sumsNewestFirst({20}), 11, rangeOf(0, 13)},
        {"s1 13 middle", sumsNewestFirst({20, 13}), 12, rangeOf(10, 17)},
        {"s1 9 edge", sumsNewestFirst({20, 9}), 12, rangeOf(0, 9) | rangeOf(18, 27)},
        {"s1 18 edge", sumsNewestFirst({20, 18}), 12, rangeOf(0, 9) | rangeOf(18, 27)},
        {"s1 13 odd", sumsNewestFirst({20, 13}), 13, classOf(1, 2)},
        {"s1 18 even", sumsNewestFirst({20, 18}), 13, classOf(0, 2)},
        {"16 game small list", sumsNewestFirst({12, 13}), 11, rangeOf(3, 10), "bbkx16"},
        {"16 game: 28 thresholds, 16 list", sumsNewestFirst({12, 13}), 12, rangeOf(8, 13),
         "bbkx16"},
        {"16 game odd list", sumsNewestFirst({12, 13}), 13, classOf(1, 2) & rangeOf(3, 17),
         "bbkx16"},
        {"rows 5 and 7",
         {digitsOf("372")},
         14,
         classOf(0, 3) | classOf(1, 3) | classOf(1, 5) | classOf(2, 5) | classOf(4, 5)},
        {"27 rows: reference rows 1 (s0) and 26", row16, 16, setOf({3, 4, 5})},
        {"tail cross",
         {digitsOf("372"), digitsOf("456"), digitsOf("000")},
         17,
         tailOf(0) | tailOf(2) | tailOf(3) | tailOf(5) | tailOf(7) | tailOf(8) | tailOf(9)},
        {"tail cross plus the nine digits",
         {digitsOf("372"), digitsOf("456"), digitsOf("000")},
         18,
         rangeOf(0, 27) & ~tailOf(1)},
        {"eight rarest tails", tailCounts({10, 9, 8, 7, 6, 5, 2, 1, 1, 1}), 19,
         rangeOf(0, 27) & ~(tailOf(0) | tailOf(1))},
        {"ties admit every tail", tailCounts({5, 5, 5, 5, 5, 5, 5, 5, 5, 5}), 19, rangeOf(0, 27)},
        {"rise", sumsNewestFirst({20, 5}), 20, rangeOf(0, 20)},
        {"fall", sumsNewestFirst({5, 20}), 20, rangeOf(5, 27)},
        {"equal", sumsNewestFirst({7, 7}), 20, rangeOf(0, 27)},
        {"16 game can name results outside 3..18", sumsNewestFirst({3, 5}), 20, rangeOf(3, 27),
         "bbkx16"},
    };
}

// Each element of cases() runs as its own test.
INSTANTIATE_TEST_SUITE_P(Rules, SystemModeRule, ::testing::ValuesIn(cases()));

TEST(SystemModes, RowsNeedingLongHistoriesKeepTheirPrediction) {
    struct Case {
        int row, rowsNeeded;
    };
    // Row 16 needs 27 draws and row 19 needs 50 before it predicts.
    for (const Case& c : {Case{16, 27}, Case{19, 50}}) {
        // One draw short of the need: "123" is the newest and "345" fills every older draw.
        std::vector<Draw> draws = fillTo({digitsOf("123")}, c.rowsNeeded - 1, "345");
        Predicted p;
        test::loadNewestFirst(p.history, draws);
        // A marker that a row left alone would keep.
        p.table.setPredictionText(c.row, ",1,");
        predictSystemModes(p.table, p.history);
        // With one draw too few, the marker must survive the prediction.
        EXPECT_EQ(p.table.cellText(c.row, 1), ",1,") << c.rowsNeeded - 1 << " rows";
        // One more draw reaches the needed count, so the second prediction must replace the marker
        // with a non-empty one.
        p.history.appendDraw("999999", "1", "2", "3", "6");
        predictSystemModes(p.table, p.history);
        EXPECT_NE(p.table.cellText(c.row, 1), ",1,") << c.rowsNeeded << " rows";
        EXPECT_FALSE(p.table.row(c.row).prediction.empty());
    }
}

TEST(SystemModes, WarGodRowIsLeftToTheRemovalModes) {
    auto p = predict({digitsOf("372")});
    // This pass gives row 15 no prediction, yet the table still has 21 rows, the last named by the
    // text shown.
    EXPECT_EQ(p->table.cellText(15, 1), "");
    EXPECT_EQ(p->table.rowCount(), 21);
    EXPECT_EQ(p->table.cellText(20, 0), "神龙摆尾");
}

}  // namespace
}  // namespace brennix
