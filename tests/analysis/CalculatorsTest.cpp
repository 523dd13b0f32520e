/*
 * Checks the two calculators. doublingTable builds one row of text cells per round: the stake
 * grows by a factor each round, used is the running total and multiple is the factor raised to the
 * round. profitTable grows a balance by a percent per day until a target and reports through
 * ProfitEnd how the table stopped. Tests compare whole columns or single cells as strings, so
 * rounding, row limits and inputs that cannot grow are all checked exactly as shown.
 */
#include "analysis/Calculators.h"

#include <gtest/gtest.h>

namespace brennix::analysis {
namespace {

// Collects one cell from every row, chosen by a pointer to a DoublingRow string member, so a
// single EXPECT compares a whole column in row order.
std::vector<std::string> column(const std::vector<DoublingRow>& rows,
                                std::string DoublingRow::*cell) {
    std::vector<std::string> texts;
    for (const auto& row : rows) texts.push_back(row.*cell);
    return texts;
}

TEST(DoublingCalculator, DoublesTheStakeAndSumsWhatIsUsed) {
    const auto rows = doublingTable(100, 2, 4);
    using V = std::vector<std::string>;
    EXPECT_EQ(column(rows, &DoublingRow::round), (V{"1", "2", "3", "4"}));
    EXPECT_EQ(column(rows, &DoublingRow::stake), (V{"100", "200", "400", "800"}));
    EXPECT_EQ(column(rows, &DoublingRow::used), (V{"100", "300", "700", "1500"}));
    EXPECT_EQ(column(rows, &DoublingRow::multiple), (V{"1", "2", "4", "8"}));
}

TEST(DoublingCalculator, CarriesTheMultipleAsSixCharactersAndRoundsStakesDown) {
    const auto rows = doublingTable(10, 1.5, 6);
    // 1.5 to the fifth power is 7.59375, which the multiple column cuts to the six characters
    // 7.5937, while stakes drop their fraction instead.
    EXPECT_EQ(column(rows, &DoublingRow::multiple),
              (std::vector<std::string>{"1", "1.5", "2.25", "3.375", "5.0625", "7.5937"}));
    // 10 * 1.5 * 5.0625 = 75.9375 -> 75; 10 * 1.5 * 3.375 = 50.625 -> 50.
    EXPECT_EQ(rows[5].stake, "75");
    EXPECT_EQ(rows[4].stake, "50");
    EXPECT_EQ(doublingTable(2.5, 2, 1)[0].stake, "2.5");  // the first stake as typed
    EXPECT_EQ(doublingTable(2.5, 2, 1)[0].used, "2");     // the total keeps whole coins
}

TEST(DoublingCalculator, RoundCountEdges) {
    EXPECT_TRUE(doublingTable(100, 2, 0).empty());
    EXPECT_EQ(doublingTable(100, 2, 1000).size(), 1000u);
    // A factor of 1 with a billion rounds is capped at kDoublingRowLimit rows.
    EXPECT_EQ(doublingTable(1, 1, 1'000'000'000).size(),
              static_cast<std::size_t>(kDoublingRowLimit));
    // A zero stake and zero factor still give the requested three rows, each with a stake of 0.
    const auto zero = doublingTable(0, 0, 3);
    EXPECT_EQ(zero[2].stake, "0");
}

TEST(ProfitCalculator, DefaultsGrowTenPercentADayUntilTheTarget) {
    const ProfitTable table = profitTable("1000", 10, 10000);
    ASSERT_GE(table.rows.size(), 3u);
    EXPECT_EQ(table.end, ProfitEnd::Reached);
    const ProfitRow& first = table.rows[0];
    EXPECT_EQ(first.days, "1(天/局)");
    EXPECT_EQ(first.balance, "1000");
    EXPECT_EQ(first.target, "1100");
    // needed is target minus balance: 1100 - 1000 = 100, and on the third day 1331 - 1210 = 121.
    EXPECT_EQ(first.needed, "100");
    EXPECT_EQ(table.rows[1].days, "2(天/局)");
    EXPECT_EQ(table.rows[1].balance, "1100");
    EXPECT_EQ(table.rows[1].target, "1210");
    EXPECT_EQ(table.rows[2].target, "1331");
    EXPECT_EQ(table.rows[2].needed, "121");
    // The last row is the first whose target reaches 10000 and the row before it is still below,
    // so the table stops exactly at the target.
    EXPECT_GE(std::stod(table.rows.back().target), 10000);
    EXPECT_LT(std::stod(table.rows[table.rows.size() - 2].target), 10000);
}

TEST(ProfitCalculator, FirstTargetIsExactAndLaterTargetsAreRoundedDown) {
    const ProfitTable table = profitTable("1005", 10, 1200);
    ASSERT_EQ(table.rows.size(), 2u);
    // Day one keeps 1005 * 1.1 = 1105.5 exact; day two gives 1105.5 * 1.1 = 1216.05, shown as
    // 1216, so needed is 1216 - 1105.5 = 110.5.
    EXPECT_EQ(table.rows[0].target, "1105.5");
    EXPECT_EQ(table.rows[0].needed, "100.5");
    EXPECT_EQ(table.rows[1].balance, "1105.5");
    EXPECT_EQ(table.rows[1].target, "1216");
    EXPECT_EQ(table.rows[1].needed, "110.5");
}

TEST(ProfitCalculator, EndsOnInputThatCannotReachTheTarget) {
    // A balance already above the target still yields one row.
    EXPECT_EQ(profitTable("20000", 10, 10000).rows.size(), 1u);
    struct Case {
        const char* balance;
        double percent;
        ProfitEnd end;
    };
    for (const Case& c :
         {Case{"0", 10, ProfitEnd::NoGrowth}, Case{"abc", 10, ProfitEnd::NoGrowth},
          Case{"1000", 0, ProfitEnd::NoGrowth}, Case{"1000", -5, ProfitEnd::NoGrowth},
          Case{"5", 10, ProfitEnd::NoGrowth},  // 5.5 -> 6 -> 6: stops growing
          Case{"1000000", 0.01, ProfitEnd::DayLimit}}) {
        // A target of 1e12 is out of reach, so only the growth check or the day limit can end the
        // table; either way the rows stay within kProfitDayLimit and the end has a note.
        const ProfitTable table = profitTable(c.balance, c.percent, 1e12);
        EXPECT_EQ(table.end, c.end) << c.balance << " " << c.percent;
        EXPECT_LE(table.rows.size(), static_cast<std::size_t>(kProfitDayLimit));
        EXPECT_FALSE(profitEndNote(table.end).empty());
    }
}

}  // namespace
}  // namespace brennix::analysis
