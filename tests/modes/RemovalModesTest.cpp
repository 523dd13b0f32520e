/*
 * Tests predictRemovalModes, which fills each removal row's prediction from the draw history, the
 * settings and a seeded Random, and also writes the WarGod row into the system table. A
 * parameterized suite loads a hand-made history (newest first) into Computed and compares the text
 * of one row against an expected set. Other tests cover rows that keep their old prediction when
 * they cannot compute, the shapes of the random rows, the cold-number picks, cold-depth settings
 * stored in an ini file, and chanceReport, which lists a line for each losing row once both tables
 * have been scored.
 */
#include "core/DrawHistory.h"
#include "core/MessageLog.h"
#include "core/Random.h"
#include "modes/ModeTable.h"
#include "modes/RemovalModes.h"
#include "modes/SystemModes.h"
#include "support/Histories.h"

#include <gtest/gtest.h>
#include <set>

namespace brennix {
namespace {

using namespace test;  // the hand-made histories and result sets

struct Computed {
    DrawHistory history;
    ModeTable removal{ModeTableKind::Removal, removalModeNames()};
    ModeTable system{ModeTableKind::System, systemModeNames()};
    // The fixed seed makes every random row repeatable from one test run to the next.
    Random random{42};

    void compute(const RemovalSettings& settings = {}) {
        // Computes every removal row and, from them, the WarGod row of the system table.
        predictRemovalModes(removal, system, history, settings, random);
    }
    std::string text(int row) const { return removal.cellText(row, modecol::Prediction); }
};

RemovalSettings depth(int modulus, long long value) {
    RemovalSettings settings;
    // coldDepth is indexed by modulus minus 3, so moduli 3 to 7 map to slots 0 to 4.
    settings.coldDepth[static_cast<std::size_t>(modulus - 3)] = value;
    return settings;
}

struct Case {
    const char* what;
    std::vector<Draw> newestFirst;
    int row;
    ResultSet expected;
    RemovalSettings settings = {};
};

// Lets gtest show each failing parameter by its description instead of raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.what; }

class RemovalModeRule : public ::testing::TestWithParam<Case> {};

TEST_P(RemovalModeRule, Removes) {
    const Case& c = GetParam();
    Computed p;
    test::loadNewestFirst(p.history, c.newestFirst);
    p.compute(c.settings);
    // On failure, prints the row index and the row's name next to the case description.
    EXPECT_EQ(p.text(c.row), test::listOf(c.expected))
        << c.what << " (row " << c.row << " " << removalModeNames()[static_cast<std::size_t>(c.row)]
        << ")";
}

// Rows 3 .. 6 have the first digits 7, 8, 9; rows 0 .. 2 point at them with their sums.
std::vector<Draw> historyRows(int s0) {
    // Rows 0 to 2 have the sums s0, 5 and 6. With s0 = 4, rows 4, 5 and 6 give first digits 7 + 8
    // + 9 = 24; with s0 = 20, row 20 is missing and reads 0, giving 0 + 8 + 9 = 17.
    return {{"000", s0},     {"000", 5},      {"000", 6},     digitsOf("000"),
            digitsOf("700"), digitsOf("800"), digitsOf("900")};
}

// 27 rows: row 0 and row 26 given, "000" between.
std::vector<Draw> headAndTail(const std::string& newest, const std::string& row26) {
    // Pads with "000" until row 25, so the given tail lands at row 26 and the history has exactly
    // 27 rows.
    std::vector<Draw> draws = {digitsOf(newest)};
    while (draws.size() < 26) draws.push_back(digitsOf("000"));
    draws.push_back(digitsOf(row26));
    return draws;
}

std::vector<Case> cases() {
    return {
        {"the newest sum", sumsNewestFirst({12, 3}), remrow::Newest, setOf({12})},
        {"2*3 - 20 = -14 folds to 14", sumsNewestFirst({3, 20}), remrow::StepFold, setOf({14})},
        {"2*26 - 10 = 42 folds to 14", sumsNewestFirst({26, 10}), remrow::StepFold, setOf({14})},
        {"no move stays", sumsNewestFirst({5, 5}), remrow::StepFold, setOf({5})},
        {"2*14 - 0 = 28 folds to 0", sumsNewestFirst({14, 0}), remrow::StepFold, setOf({0})},
        {"tail of 12", sumsNewestFirst({12}), remrow::NewestTail, tailOf(2)},
        {"short history: the last new tail", sumsNewestFirst({11, 21, 2, 13}), remrow::ColdestTail,
         tailOf(3)},
        {"ten tails met", sumsNewestFirst({3, 13, 5, 6, 7, 8, 9, 0, 1, 2, 4, 4}),
         remrow::ColdestTail, tailOf(4)},
        {"lys3 3: class 2", sumsNewestFirst({6, 9, 4, 12, 7, 5}), remrow::Cold3, classOf(2, 3),
         depth(3, 3)},
        {"lys3 2: class 1", sumsNewestFirst({6, 9, 4, 12, 7, 5}), remrow::Cold3, classOf(1, 3),
         depth(3, 2)},
        {"lys6 6: remainder 5 coldest", sumsNewestFirst({0, 1, 2, 3, 4, 6, 7, 5, 0}), remrow::Cold6,
         setOf({5, 11, 17, 23}), depth(6, 6)},
        {"depth beyond the history: the last met", sumsNewestFirst({3, 6, 9}), remrow::Cold3,
         classOf(0, 3), depth(3, 3)},
        {"depth beyond the modulus", sumsNewestFirst({0, 1, 2, 3, 0}), remrow::Cold4, classOf(3, 4),
         depth(4, 9)},
        {"lys7 1: the newest remainder", sumsNewestFirst({20, 1}), remrow::Cold7, classOf(6, 7),
         depth(7, 1)},
        {"first digits of rows 4, 5, 6", historyRows(4), remrow::History, setOf({24})},
        {"a row beyond the history reads 0", historyRows(20), remrow::History, setOf({17})},
        {"s0 mod 3 = 0: a digits, mod 5", headAndTail("300", "400"), remrow::HeadTail,
         classOf(2, 5)},
        {"s0 mod 3 = 1: b digits, mod 6", headAndTail("040", "050"), remrow::HeadTail,
         classOf(3, 6)},
        {"s0 mod 3 = 2: c digits, mod 7", headAndTail("005", "006"), remrow::HeadTail,
         classOf(4, 7)},
        {"s6 mod 3", sumsNewestFirst({0, 0, 0, 0, 0, 0, 7}), remrow::HistoryRemainder,
         classOf(1, 3)},
        {"short history: s6 reads 0", sumsNewestFirst({7}), remrow::HistoryRemainder,
         classOf(0, 3)},
    };
}

// Each case runs as its own test, named by its description.
INSTANTIATE_TEST_SUITE_P(Rules, RemovalModeRule, ::testing::ValuesIn(cases()));

TEST(RemovalModes, RowsThatCannotComputeKeepTheirPrediction) {
    struct Case {
        int row;
        int rows;  // history length
        RemovalSettings settings;
    };
    // These rows cannot compute: a zero or negative cold depth, 26 rows for the head-tail row
    // (which needs 27), or no history at all. In each case the preset ",1," must survive.
    for (const Case& c : {Case{remrow::Cold3, 5, {}}, Case{remrow::Cold5, 5, depth(5, -2)},
                          Case{remrow::HeadTail, 26, {}}, Case{remrow::ColdestTail, 0, {}},
                          Case{remrow::Cold4, 0, depth(4, 4)}}) {
        Computed p;
        std::vector<Draw> draws(static_cast<std::size_t>(c.rows), digitsOf("123"));
        test::loadNewestFirst(p.history, draws);
        p.removal.setPredictionText(c.row, ",1,");
        p.compute(c.settings);
        EXPECT_EQ(p.text(c.row), ",1,") << removalModeNames()[static_cast<std::size_t>(c.row)];
    }
}

TEST(RemovalModes, TheHeadTailRowComputesFrom27Rows) {
    Computed p;
    test::loadNewestFirst(p.history, headAndTail("300", "400"));
    // Exactly 27 rows is enough for the head-tail row.
    ASSERT_EQ(p.history.rowCount(), 27);
    p.removal.setPredictionText(remrow::HeadTail, ",1,");
    p.compute();
    EXPECT_EQ(p.text(remrow::HeadTail), test::listOf(classOf(2, 5)));
}

TEST(RemovalModes, RandomRowsKeepTheirShapes) {
    Computed p;
    test::loadNewestFirst(p.history, sumsNewestFirst({5, 6, 7, 8}));
    // 200 rounds of the seeded generator check the shapes: one number in 6..21, one whole tail
    // class, one residue class for each modulus 3 to 7, and one number outside 10..17.
    for (int round = 0; round < 200; ++round) {
        p.compute();
        const ResultSet number = p.removal.row(remrow::RandomNumber).prediction.set();
        ASSERT_EQ(number.count(), 1u);
        EXPECT_TRUE((number & ~rangeOf(6, 21)).none());
        const ResultSet tail = p.removal.row(remrow::RandomTail).prediction.set();
        bool isTail = false;
        for (int t = 0; t < 10; ++t) isTail = isTail || tail == tailOf(t);
        EXPECT_TRUE(isTail);
        for (int m = 3; m <= 7; ++m) {
            const ResultSet set = p.removal.row(remrow::Random3 + m - 3).prediction.set();
            bool isClass = false;
            for (int r = 0; r < m; ++r) isClass = isClass || set == classOf(r, m);
            EXPECT_TRUE(isClass) << "mod " << m;
        }
        const ResultSet edge = p.removal.row(remrow::Edge).prediction.set();
        ASSERT_EQ(edge.count(), 1u);
        EXPECT_TRUE((edge & rangeOf(10, 17)).none());
    }
}

// "去个冷号" picks one member of the remaining list with its leading empty member.
std::set<std::string> coldNumberPicks(const std::vector<int>& sums, long long hot, int rounds) {
    Computed p;
    test::loadNewestFirst(p.history, sumsNewestFirst(sums));
    RemovalSettings settings;
    settings.hot = hot;
    std::set<std::string> seen;
    for (int i = 0; i < rounds; ++i) {
        p.compute(settings);
        seen.insert(p.text(remrow::ColdNumber));
    }
    return seen;
}

TEST(RemovalModes, ColdNumberWithHotZeroChoosesAmong29Members) {
    // With hot 0, nothing is skipped: 28 sums plus the empty member ",," give 29 picks.
    const auto seen = coldNumberPicks({5, 6, 7}, 0, 3000);
    EXPECT_EQ(seen.size(), 29u);
    EXPECT_TRUE(seen.count(",,"));
    EXPECT_TRUE(seen.count(",5,") && seen.count(",0,") && seen.count(",27,"));
}

TEST(RemovalModes, ColdNumberSkipsTheHotSums) {
    // Hot 3 skips the newest three sums 5, 6 and 7, leaving 25 sums plus the empty member.
    const auto seen = coldNumberPicks({5, 6, 7, 8}, 3, 3000);
    EXPECT_EQ(seen.size(), 26u) << "25 results and the empty member";
    for (const char* hot : {",5,", ",6,", ",7,"}) EXPECT_FALSE(seen.count(hot)) << hot;
    EXPECT_TRUE(seen.count(",8,"));
    // A window beyond the history reads the missing rows as 0.
    const auto beyond = coldNumberPicks({5}, 3, 3000);
    EXPECT_FALSE(beyond.count(",0,"));
    EXPECT_EQ(beyond.size(), 27u);
}

TEST(WarGod, ClassesOfXZYWithoutXAndY) {
    // x 14, y 5, z 3101724: z mod 3 = 0 differs from x mod 3 = 2; y mod 4 = 1 differs from 2.
    EXPECT_EQ(warGodSet(14, 5, ",3,10,17,24,"),
              (classOf(2, 3) | classOf(0, 3) | classOf(2, 4) | classOf(1, 4)) & ~setOf({14, 5}));
    // z mod 3 and y mod 4 equal to x's move on to the next class.
    EXPECT_EQ(warGodSet(14, 6, ",2,"),
              (classOf(2, 3) | classOf(0, 3) | classOf(2, 4) | classOf(3, 4)) & ~setOf({14, 6}));
}

TEST(WarGod, WrittenIntoTheSystemTableFromTheRemovalRows) {
    Computed p;
    test::loadNewestFirst(p.history, historyRows(4));
    p.compute();
    // The StepFold row is 2*4 - 5 = 3 and the History row is 24 (see historyRows), so WarGod is
    // built from 3, 24 and the Random7 text.
    ASSERT_EQ(p.text(remrow::StepFold), ",3,");  // 2*4 - 5
    const ResultSet expected = warGodSet(3, 24, p.text(remrow::Random7));
    EXPECT_EQ(p.system.cellText(sysrow::WarGod, modecol::Prediction), test::listOf(expected));
}

TEST(ColdDepthSettings, PromptsAndKeys) {
    EXPECT_EQ(coldDepthPrompt(3), "设置3余冷余数倒数位数");
    EXPECT_EQ(coldDepthPrompt(7), "设置7余冷余数倒数位数");
    const auto config = std::filesystem::path(::testing::TempDir()) / "brennix-lys-config.ini";
    std::filesystem::remove(config);
    // A missing file reads as depth 0.
    EXPECT_EQ(readColdDepth(config, 5), 0);
    EXPECT_TRUE(writeColdDepth(config, 5, 4));
    EXPECT_TRUE(writeColdDepth(config, 3, 2));
    // Modulus 8 is outside 3..7, so the write is refused.
    EXPECT_FALSE(writeColdDepth(config, 8, 1));
    EXPECT_EQ(readColdDepth(config, 5), 4);
    const RemovalSettings settings = readRemovalSettings(config);
    EXPECT_EQ(settings.depthFor(3), 2);
    EXPECT_EQ(settings.depthFor(5), 4);
    // hot was never written, so it reads as 0.
    EXPECT_EQ(settings.hot, 0);
    std::filesystem::remove(config);
}

// Tables scored once against a draw, then the chance report of that draw.
class ChanceReportTest : public ::testing::Test {
  protected:
    std::vector<std::string> report(const std::vector<Draw>& newestFirst, long long firstIssue,
                                    const std::vector<std::pair<int, const char*>>& systemRows,
                                    const std::vector<std::pair<int, const char*>>& removalRows) {
        test::loadNewestFirst(history, newestFirst, firstIssue);
        for (const auto& [row, list] : systemRows) system.setPredictionText(row, list);
        // Gives the ColdNumber row a prediction before the caller's overrides, since removal
        // scoring waits on it.
        removal.setPredictionText(remrow::ColdNumber, ",,");
        for (const auto& [row, list] : removalRows) removal.setPredictionText(row, list);
        system.scoreDraw(history);
        removal.scoreDraw(history);
        MessageLog log;
        chanceReport(system, removal, history, log);
        std::vector<std::string> texts;
        for (const auto& line : log.lines()) {
            // Every chance line is written in the same colour.
            EXPECT_EQ(line.colour, 16711824);
            texts.push_back(line.text);
        }
        return texts;
    }
    DrawHistory history;
    ModeTable system{ModeTableKind::System, systemModeNames()};
    ModeTable removal{ModeTableKind::Removal, removalModeNames()};
};

TEST_F(ChanceReportTest, LinesOfLosingRowsAndDigitTails) {
    // s0 14 (tail 4); row 1 "434" (a 4, b 3, c 4, sum 11, issue ...1); s2 3: 11 + 3 ends in 4.
    const auto lines = report({digitsOf("257"), digitsOf("434"), digitsOf("003")}, 100000,
                              {{sysrow::BigSmall, ",14,"}, {sysrow::Mod35, ",1,"}},
                              {{remrow::Newest, ",14,"},
                               {remrow::StepFold, ",1,"},
                               {remrow::History, ",14,"},
                               {remrow::ColdestTail, ",4,14,24,"}});
    // Only losing rows produce lines. Losing System rows add "35余机会", losing removal rows add
    // their own lines, and the digit-tail lines follow from the digits and sums named above.
    EXPECT_EQ(lines, (std::vector<std::string>{"35余机会", "去本期号码机会", "去历史号码机会",
                                               "去最冷尾数机会", "去第3位尾数机会",
                                               "去第1位尾数机会", "去第12期尾数相加机会"}));
}

TEST_F(ChanceReportTest, EveryLineInItsOrder) {
    // s0 25; rows 1 and 2 both 7; row 1 "205" has c 5 and issue 100005.
    std::vector<std::pair<int, const char*>> removalRows;
    for (int row : {remrow::Newest, remrow::StepFold, remrow::RandomNumber, remrow::RandomTail,
                    remrow::History, remrow::Edge, remrow::ColdNumber, remrow::ColdestTail})
        removalRows.push_back({row, ",25,"});
    const auto lines = report({digitsOf("997"), digitsOf("205"), digitsOf("007")}, 100004,
                              {{sysrow::BigSmall, ",1,"},
                               {sysrow::MiddleEdge, ",1,"},
                               {sysrow::OddEven, ",1,"},
                               {sysrow::Mod35, ",1,"}},
                              removalRows);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "大小中边单双有机会", "去本期号码机会", "去位差号码机会", "去随机号码机会",
                         "去随机尾数机会", "去历史号码机会", "去个边号码机会", "去随机冷号机会",
                         "去最冷尾数机会", "去0-3.24-27号码机会", "去连续连号机会",
                         "去期号尾数机会", "去第3位尾数机会"}));
}

TEST_F(ChanceReportTest, WinningRowsWriteNothing) {
    const auto lines =
        report({digitsOf("456"), digitsOf("123"), digitsOf("111")}, 100000,
               {{sysrow::BigSmall, ",15,"}}, {{remrow::Newest, ",3,"}, {remrow::History, ",3,"}});
    // The sum 15 is in BigSmall's ",15,", and removing 3 or 3 does not remove 15, so every scored
    // row wins and no line is written.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

}  // namespace
}  // namespace brennix
