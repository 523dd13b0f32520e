/*
 * Tests for BetBoard, driven both through BoardButtons captions and through direct calls: standard
 * fills, inverting, scaling, the rules for typed text, random removal, hot and cold lists, and
 * change notices. Each test gets a fresh board, a Random seeded with 7, and buttons bound to that
 * board. Captions that need outside help are pressed only after setServices has supplied it.
 * Results are read back as box text, per-box amounts and totals, so rounding and emptying rules
 * show up as exact strings.
 */
#include "board/BetBoard.h"
#include "board/BoardButtons.h"
#include "core/DrawHistory.h"
#include "core/GameRules.h"
#include "core/Random.h"

#include <gtest/gtest.h>
#include <set>

namespace brennix {
namespace {

class BoardTest : public ::testing::Test {
  protected:
    BetBoard board;
    // A fixed seed makes each test draw the same numbers on every run, while successive draws from
    // this one generator still differ.
    Random random{7};
    // Members are initialised in declaration order, so board already exists when buttons is bound
    // to it.
    BoardButtons buttons{board};

    // Snapshot of every box's text, so whole boards can be compared or collected in a set.
    std::vector<std::string> boxes() const {
        std::vector<std::string> out;
        for (int n = 0; n < BetBoard::kBoxes; ++n) out.push_back(board.boxText(n));
        return out;
    }
};

// Inverting the big half leaves boxes 0 to 13 with their standard stakes, and those stakes add up
// to 500.
TEST_F(BoardTest, BigThenInvertStakesTheSmallResults) {
    ASSERT_TRUE(buttons.press("大"));
    ASSERT_TRUE(buttons.press("反选"));
    for (int n = 0; n <= 13; ++n)
        EXPECT_EQ(board.boxText(n), std::to_string(standardProportion(GameVariant::V28, n))) << n;
    for (int n = 14; n <= 27; ++n) EXPECT_EQ(board.boxText(n), "") << n;
    EXPECT_EQ(board.boardTotal(), 500);
    EXPECT_EQ(board.totalText(), "500");
}

// The 14 big boxes already hold 500, and filling the empty ones adds the small half's 500.
TEST_F(BoardTest, FillEmptyAfterBigFillsEveryBox) {
    buttons.press("大");
    buttons.press("反+");
    EXPECT_EQ(board.boardTotal(), 1000);
}

TEST_F(BoardTest, SixteenGameSelectAllAndVisibility) {
    board.setVariant(GameVariant::V16);
    buttons.press("全选");
    // These are the ways three six-sided dice make each sum from 3 to 18; together they add up to
    // 6^3 = 216.
    const int dice[] = {1, 3, 6, 10, 15, 21, 25, 27, 27, 25, 21, 15, 10, 6, 3, 1};
    for (int n = 3; n <= 18; ++n) EXPECT_EQ(board.boxText(n), std::to_string(dice[n - 3])) << n;
    EXPECT_EQ(board.totalText(), "216");
    EXPECT_FALSE(board.isVisible(2));
    EXPECT_TRUE(board.isVisible(3));
    EXPECT_FALSE(board.isVisible(19));
}

// On the 10-number board every visible box gets 10. Inverting an empty board fills all ten visible
// boxes.
TEST_F(BoardTest, TenGameSelectAllAndInvertOnEmptyBoard) {
    board.setVariant(GameVariant::V10);
    buttons.press("全选");
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(board.boxText(n), "10") << n;
    EXPECT_EQ(board.totalText(), "100");
    buttons.press("清除");
    EXPECT_EQ(board.totalText(), "0");
    buttons.press("反选");
    for (int n = 1; n <= 10; ++n) EXPECT_EQ(board.boxText(n), "10") << n;
    EXPECT_EQ(board.totalText(), "100");  // hidden boxes do not count
    EXPECT_FALSE(board.isVisible(0));
    EXPECT_FALSE(board.isVisible(11));
}

// A lone "0" is stored as empty, but "00" stays as typed. "abc" counts 0 and "12.5x" counts its
// leading 12.5, so the total is 0 + 0 + 12.5.
TEST_F(BoardTest, TypedTextKeepsTheZeroRule) {
    board.setBoxText(4, "0");
    EXPECT_EQ(board.boxText(4), "");
    board.setBoxText(4, "00");
    EXPECT_EQ(board.boxText(4), "00");
    board.setBoxText(5, "abc");
    board.setBoxText(6, "12.5x");
    EXPECT_EQ(board.boardTotal(), 12.5);
}

// Factor 0.5: 1 gives 0.5, which rounds down to 0, so the box is emptied; 75 gives 37.5, which
// becomes 37. Factor 100 then turns 37 into 3700.
TEST_F(BoardTest, MultiplyRoundsDownAndEmptiesZeros) {
    board.setBoxText(0, "1");
    board.setBoxText(13, "75");
    board.setBoxText(20, "abc");
    buttons.press("0.5");
    EXPECT_EQ(board.boxText(0), "");
    EXPECT_EQ(board.boxText(13), "37");
    EXPECT_EQ(board.boxText(20), "");  // non-numeric text reads 0 and is emptied
    buttons.press("100");
    EXPECT_EQ(board.boxText(13), "3700");
}

// Standard stakes written again and a factor of 1 change nothing, yet a box typed over in
// between is filled and scaled as any other.
TEST_F(BoardTest, RefillsAndFactorOneFollowEveryTypedBox) {
    const ResultSet big = groupSet("大", GameVariant::V28);
    board.fillStandard(big);
    // After scaling by 2.5 every big box holds floor(2.5 × standard), so the refill at the next
    // fillStandard has to rewrite every box.
    board.scaleBoxes(2.5);
    board.setBoxText(14, "12.5");
    board.setBoxText(15, "9007199254740993");
    // With factor 1, typed "12.5" is still rounded down to a whole 12.
    board.scaleBoxes(1);
    EXPECT_EQ(board.boxText(14), "12");
    EXPECT_EQ(board.boxText(15), "9007199254740992");  // past 2^53 a box reads rounded
    EXPECT_EQ(board.boxText(27), "2");                 // floor(2.5 x 1)
    EXPECT_EQ(board.amount(14), 12);
    board.fillStandard(big);
    board.setBoxText(20, "");
    board.setBoxText(21, "7");
    board.fillStandard(big);  // only the two typed boxes differ from their standard stake
    for (int n = 14; n <= 27; ++n)
        EXPECT_EQ(board.boxText(n), std::to_string(standardProportion(GameVariant::V28, n))) << n;
    // boardTotal has to equal the sum of amount() over all kBoxes boxes.
    double total = 0;
    for (int n = 0; n < BetBoard::kBoxes; ++n) total += board.amount(n);
    EXPECT_EQ(board.boardTotal(), total);
}

// A custom factor with empty text empties the board. Factor 3 on a full board gives 3 × 1000.
TEST_F(BoardTest, CustomFactorWithoutTextEmptiesTheBoard) {
    buttons.press("全选");
    buttons.press("×自定义倍数", "");
    EXPECT_EQ(board.boardTotal(), 0);
    buttons.press("全选");
    buttons.press("×自定义倍数", "3");
    EXPECT_EQ(board.boardTotal(), 3000);
}

// Box 3 gains its standard 10 on top of the typed 1.5; box 4, which was empty, receives its
// standard 15.
TEST_F(BoardTest, AddStandardWritesTheNumberForm) {
    board.setBoxText(3, "1.5");
    board.addStandard(",3,,3,,4,");
    EXPECT_EQ(board.boxText(3), "11.5");  // a member counts once
    EXPECT_EQ(board.boxText(4), "15");
}

// The first toggle writes box 13's standard 75; the second empties it again.
TEST_F(BoardTest, ToggleWritesAndEmpties) {
    board.toggleBox(13);
    EXPECT_EQ(board.boxText(13), "75");
    board.toggleBox(13);
    EXPECT_EQ(board.boxText(13), "");
    board.toggleBox(99);  // outside the board: nothing
    EXPECT_EQ(board.boardTotal(), 0);
}

// Every box with text is recorded, including the non-numeric "x", in ascending order even though
// 14 was typed first. Refilling then writes standard stakes (10, 21, 75), not the amounts that
// were typed.
TEST_F(BoardTest, LastBetRecordsFilledBoxesAndRefills) {
    buttons.press("上期投注");  // nothing recorded yet
    EXPECT_EQ(board.boardTotal(), 0);
    board.setBoxText(14, "9");
    board.setBoxText(3, "1");
    board.setBoxText(5, "x");
    board.recordLastBet();
    EXPECT_EQ(board.lastBet(), ",3,,5,,14,");
    buttons.press("清除");
    buttons.press("上期投注");
    EXPECT_EQ(board.boxText(3), "10");
    EXPECT_EQ(board.boxText(5), "21");
    EXPECT_EQ(board.boxText(14), "75");
}

TEST_F(BoardTest, BalanceOddsScalesByLiveOverReference) {
    buttons.press("全选");
    std::array<double, 28> live{};
    for (int n = 0; n < 28; ++n) live[static_cast<std::size_t>(n)] = referenceOdds(n);
    live[13] = referenceOdds(13) * 2;
    board.balanceOdds(live);
    // Box 13's live odds are twice its reference odds, so its stake doubles from 75 to 150. Box
    // 0's odds are unchanged, so it keeps 1.
    EXPECT_EQ(board.boxText(13), "150");
    EXPECT_EQ(board.boxText(0), "1");
    buttons.press("配平");  // no odds loaded: every box is emptied
    EXPECT_EQ(board.boardTotal(), 0);
}

TEST_F(BoardTest, RandomRemoveTakesDistinctNumbersFromTheRange) {
    struct Case {
        const char* range;
        const char* count;
        int removed;
    };
    // A count above the range is capped at the 11 numbers in 8-18. A reversed range, three parts,
    // a single number, a zero count or a negative start removes nothing. -1 skips the count check,
    // so the huge case only has to finish.
    const Case cases[] = {{"8-18", "3", 3},   {"8-18", "20", 11},
                          {"18-8", "3", 0},   {"8-18-20", "3", 0},
                          {"8", "3", 0},      {"8-18", "0", 0},
                          {"-5-30", "40", 0}, {"0-1000000000000000", "999999999999", -1}};
    for (const Case& c : cases) {
        // The board is refilled each round, so every case starts from a full board.
        buttons.press("全选");
        board.randomRemove(c.range, c.count, random);
        int removed = 0;
        for (int n = 0; n < 28; ++n) {
            if (!board.isEmpty(n)) continue;
            ++removed;
            // The bounds are checked only when something should have been removed.
            if (c.removed > 0) {
                EXPECT_GE(n, 8) << c.range;
                EXPECT_LE(n, 18) << c.range;
            }
        }
        if (c.removed >= 0) {
            EXPECT_EQ(removed, c.removed) << c.range << " " << c.count;
        }
    }
}

TEST_F(BoardTest, RandomRemoveDrawsAfresh) {
    std::set<std::vector<std::string>> outcomes;
    for (int i = 0; i < 20; ++i) {
        buttons.press("全选");
        board.randomRemove("0-27", "5", random);
        outcomes.insert(boxes());
    }
    // If the draws repeated, all 20 snapshots would collapse into a single set element.
    EXPECT_GT(outcomes.size(), 1u);
}

TEST_F(BoardTest, HotAndColdButtonsUseTheHotList) {
    DrawHistory history;
    // Draws are written as issue|digits|sum/.
    history.loadHistory("1|000|0/2|111|3/3|111|3/4|900|9/");
    EXPECT_EQ(hotList(history, 3), ",9,,3,,3,");
    // Asking for 100 stops at four entries, the number of draws in the history.
    EXPECT_EQ(hotList(history, 100), ",9,,3,,3,,0,");
    BoardServices services;
    services.hotList = [&] { return hotList(history, 2); };
    buttons.setServices(services);
    buttons.press("热号");
    // The hot list ",9,,3," fills box 9's standard 55 and box 3's standard 10. The cold caption
    // fills the rest of the 1000.
    EXPECT_EQ(board.boardTotal(), 55 + 10);
    buttons.press("清除");
    buttons.press("冷号");
    EXPECT_EQ(board.boardTotal(), 1000 - 65);
}

TEST_F(BoardTest, EveryCaptionHasAnAction) {
    int allIn = 0, submits = 0;
    BoardServices services;
    services.allIn = [&] { ++allIn; };
    services.submit = [&] { ++submits; };
    // Supplies a generator and a range and count, so the random-remove caption has everything it
    // needs when pressed.
    services.random = &random;
    services.randomRemoveCells = [] { return std::pair<std::string, std::string>("0-27", "2"); };
    buttons.setServices(services);
    for (const auto& caption : BoardButtons::captions())
        EXPECT_TRUE(buttons.press(caption, "1")) << caption;
    EXPECT_FALSE(buttons.press("不存在"));
    EXPECT_EQ(allIn, 1);
    EXPECT_EQ(submits, 1);
}

TEST_F(BoardTest, ViewsHearBoxAndTotalChanges) {
    std::vector<int> changed;
    std::vector<std::string> totals;
    // a and b hold what connect returns for the rest of the test.
    auto a = board.boxChanged.connect([&](int n) { changed.push_back(n); });
    auto b = board.totalChanged.connect([&](const std::string& t) { totals.push_back(t); });
    board.fillStandard(",1,,2,");
    board.fillStandard(",1,");  // unchanged: no notice
    EXPECT_EQ(changed, (std::vector<int>{1, 2}));
    // Two boxes change but the total is announced once: the standard stakes 3 and 6 make 9.
    EXPECT_EQ(totals, (std::vector<std::string>{"9"}));
}

}  // namespace
}  // namespace brennix
