/*
 * Drives the script interpreter through runScriptText and CompiledScript against a
 * FakeScriptContext that supplies draws newest first, table rows, a hot window and odds, then
 * compares the selected cells 0..27 and any switch target. A parameterised table covers the
 * language: execution state, conditions and joiners, bet and removal keywords, out-of-range
 * numbers and the text substitution of calls. Further tests cover the value functions, table
 * lookups, odds statements and the result text. One test checks that a compiled script, run
 * against many contexts, agrees each time with a script compiled afresh.
 */
#include "FakeScriptContext.h"
#include "core/Text.h"
#include "script/ScriptInterpreter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brennix {
namespace {

using test::FakeScriptContext;

// Sets the cell for each listed sum; a duplicate sum just sets the same cell again.
ResultSet cellsOf(std::vector<int> sums) {
    ResultSet set;
    for (int k : sums) set.set(static_cast<std::size_t>(k));
    return set;
}

// Both ends are included, so range(14, 27) holds 14 cells.
ResultSet range(int low, int high) {
    ResultSet set;
    for (int k = low; k <= high; ++k) set.set(static_cast<std::size_t>(k));
    return set;
}

// Sets every step-th cell from `from` up to 27; for example, every(2, 3) is 2, 5, ..., 26.
ResultSet every(int from, int step) {
    ResultSet set;
    for (int k = from; k < 28; k += step) set.set(static_cast<std::size_t>(k));
    return set;
}

// Script lines are joined with CR LF; `newest` are the sums, newest first.
struct OutcomeCase {
    // Becomes the generated test name, so it must be unique and usable as a gtest name.
    std::string name;
    std::vector<std::string> lines;
    std::vector<int> sums;
    ResultSet expected;
};

// CR LF goes only between lines, so no empty last line is added.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
    return text;
}

// The cases show several rules. "=" compares texts, so 13 and 013 differ. A missing draw reads as
// empty text, which compares as 0 with "<". Remainder or division by zero yields 0. Calls are
// replaced by their text before the line is read: in IdenticalCallsReplacedEverywhere both 号码(1)
// become 5, the remaining 号码(5) is empty with one draw, and "压号(5x)" selects 5.
class Outcomes : public ::testing::TestWithParam<OutcomeCase> {};

TEST_P(Outcomes, SelectTheExpectedSums) {
    const auto& c = GetParam();
    // Each case's sums become the newest-first draws of a fresh context.
    const auto context = FakeScriptContext::withSums(c.sums);
    EXPECT_EQ(runScriptText(joinLines(c.lines), context).selection, c.expected)
        << joinLines(c.lines);
}

// True only when the two newest sums differ, as the 5,6 and 5,5 cases show.
const std::string kDiffer = "如果[号码(1)<>号码(2)]";

// A run starts not executing, so a bet before any condition or "[]" does nothing, and an action on
// a condition's own line is ignored. Within a line, 去号 acts before the group keywords, and the
// groups act in a fixed order: in GroupsInTableOrder, 15 is odd and lies in 10..17, yet it ends
// unselected, so 去大 runs after 压中. A keyword acts once per line, 否则 flips the state each time, and
// ">=" or a missing operator leaves the earlier state unchanged.
INSTANTIATE_TEST_SUITE_P(
    Language, Outcomes,
    ::testing::Values(
        OutcomeCase{"RunStartsNotExecuting", {"压大()"}, {20}, {}},
        OutcomeCase{"ForceThenBig", {"[]", "压大()"}, {20}, range(14, 27)},
        OutcomeCase{
            "IfElseAbove", {"如果[号码(1)>13]", "压大()", "否则[]", "压小()"}, {14}, range(14, 27)},
        OutcomeCase{
            "IfElseBelow", {"如果[号码(1)>13]", "压大()", "否则[]", "压小()"}, {13}, range(0, 13)},
        OutcomeCase{"ActionOnConditionLineIgnored", {"如果[号码(1)>13] 压大()"}, {20}, {}},
        OutcomeCase{"DifferSingleTrue", {kDiffer, "全包()"}, {5, 6}, range(0, 27)},
        OutcomeCase{"DifferSingleFalse", {kDiffer, "全包()"}, {5, 5}, {}},
        OutcomeCase{
            "DifferAllOfTrue", {kDiffer + " 并且 " + kDiffer, "全包()"}, {5, 6}, range(0, 27)},
        OutcomeCase{"DifferAllOfFalse", {"[]", kDiffer + " 并且 " + kDiffer, "全包()"}, {5, 5}, {}},
        OutcomeCase{
            "DifferAnyOfTrue", {kDiffer + " 或者 " + kDiffer, "全包()"}, {5, 6}, range(0, 27)},
        OutcomeCase{"DifferAnyOfFalse", {"[]", kDiffer + " 或者 " + kDiffer, "全包()"}, {5, 5}, {}},
        OutcomeCase{"OddByRemainder", {"如果[号码(1)%2=1]", "全包()"}, {7}, range(0, 27)},
        OutcomeCase{"EvenByRemainder", {"如果[号码(1)%2=1]", "全包()"}, {8}, {}},
        OutcomeCase{"BetOnRemainder", {"[]", "压号(号码(1)%3)"}, {14}, cellsOf({2})},
        OutcomeCase{"RemoveRemainder",
                    {"[]", "全包()", "去号(号码(1)%3)"},
                    {14},
                    range(0, 27) & ~cellsOf({2})},
        OutcomeCase{"RemovalActsBeforeGroup", {"[]", "去号(15) 压大()"}, {1}, range(14, 27)},
        OutcomeCase{"KeywordActsOncePerLine", {"[]", "压号(3) 压号(5)"}, {1}, cellsOf({3})},
        OutcomeCase{"NumberAboveRange", {"[]", "压号(28)"}, {1}, {}},
        OutcomeCase{"NumberBelowRange", {"[]", "压号(-1)"}, {1}, {}},
        OutcomeCase{"NumberTruncated", {"[]", "压号(2.9)"}, {1}, cellsOf({2})},
        // Numbers beyond every whole-number range are still outside 0..27, not 0.
        OutcomeCase{"HugeNumbersAffectNoCell",
                    {"[]", "压号(99999999999999999999) 压号3余(99999999999999999999)",
                     "压号(0-99999999999999999999) 压号5余(0-99999999999999999999)"},
                    {1},
                    {}},
        OutcomeCase{"HugeNumbersClearNoCell",
                    {"[]", "全包()", "去号(99999999999999999999) 去号4余(99999999999999999999)"},
                    {1},
                    range(0, 27)},
        OutcomeCase{"PositionZeroReadsAsZero", {"[]", "压号(号码(0))"}, {9}, cellsOf({0})},
        OutcomeCase{"EqualsComparesTexts", {"如果[号码(1)=013]", "全包()"}, {13}, {}},
        OutcomeCase{"EqualsSameText", {"如果[号码(1)=13]", "全包()"}, {13}, range(0, 27)},
        OutcomeCase{"Remainder3", {"[]", "压号3余(2)"}, {1}, every(2, 3)},
        OutcomeCase{"Tail7", {"[]", "压号尾数(7)"}, {1}, cellsOf({7, 17, 27})},
        OutcomeCase{"RemainderOutsideModulus", {"[]", "压号4余(4) 压号5余(-1)"}, {1}, {}},
        OutcomeCase{
            "ClearRemainder7", {"[]", "全包()", "去号7余(0)"}, {1}, range(0, 27) & ~every(0, 7)},
        OutcomeCase{"GroupsInTableOrder",
                    {"[]", "压单() 去大() 压中()"},
                    {1},
                    (every(1, 2) | range(10, 17)) & range(0, 13)},
        OutcomeCase{"Edge", {"[]", "压边()"}, {1}, range(0, 9) | range(18, 27)},
        OutcomeCase{"InvertAll", {"[]", "压双()", "反选()"}, {1}, every(1, 2)},
        OutcomeCase{"ClearAllFirst", {"[]", "全包() 不压()"}, {1}, range(0, 27)},
        OutcomeCase{"ElseInvertsTwice", {"否则[]", "否则[随便]", "全包()"}, {1}, {}},
        OutcomeCase{"BareLineFeedIsOneLine", {"[]\n压大()"}, {1}, {}},
        OutcomeCase{"JoinedOperatorGivesNoVerdict",
                    {"[]", "如果[号码(1)>=13]", "压大()"},
                    {2},
                    range(14, 27)},
        OutcomeCase{
            "NoOperatorGivesNoVerdict", {"[]", "如果[号码(1)]", "压大()"}, {2}, range(14, 27)},
        OutcomeCase{
            "AllOfNeedsAVerdict", {"[]", "如果[1] 并且 如果[2]", "压大()"}, {2}, range(14, 27)},
        OutcomeCase{"AllOfFalsePart", {"如果[1=1] 并且 如果[2>3]", "压大()"}, {2}, {}},
        OutcomeCase{
            "AnyOfFalseThenTrue", {"如果[2>3] 或者 如果[1=1]", "压大()"}, {2}, range(14, 27)},
        OutcomeCase{"AnyOfPlainParts", {"1>2 或者 3>2", "压大()"}, {2}, range(14, 27)},
        OutcomeCase{"RemainderByZero", {"[]", "压号(号码(1)%0)"}, {5}, cellsOf({0})},
        OutcomeCase{"ComparisonOfRemainderByZero", {"如果[号码(1)%0=0]", "全包()"}, {5}, {}},
        OutcomeCase{"MissingDrawComparesZero", {"如果[号码(5)<1]", "全包()"}, {5}, range(0, 27)},
        OutcomeCase{"MissingDrawEmptyText", {"如果[号码(5)=]", "全包()"}, {5}, range(0, 27)},
        OutcomeCase{
            "ArithmeticInArguments", {"[]", "压号(号码(1)+号码(2)-1)"}, {5, 6}, cellsOf({10})},
        OutcomeCase{"ValueInsideBrackets", {"[号码(9)]", "压大()"}, {5}, range(14, 27)},
        OutcomeCase{"UnclosedCall", {"[]", "压号(号码(1"}, {5}, cellsOf({1})},
        OutcomeCase{"UnclosedCondition", {"如果[号码(1)>3", "全包()"}, {5}, range(0, 27)},
        OutcomeCase{"DivisionByZeroReadsZero", {"[]", "压号(5/0)"}, {5}, cellsOf({0})},
        // An empty value joins the text around its call into a keyword or a condition.
        OutcomeCase{"EmptyValueJoinsAKeyword", {"[]", "压号码(9)大()"}, {5}, range(14, 27)},
        OutcomeCase{
            "EmptyValueJoinsACondition", {"如果号码(9)[号码(1)>3]", "全包()"}, {5}, range(0, 27)},
        // Every identical call text is replaced at once, also inside a later call.
        OutcomeCase{"IdenticalCallsReplacedEverywhere",
                    {"[]", "压号(号码(1)x号码(号码(1)))"},
                    {5},
                    cellsOf({5})},
        OutcomeCase{
            "EmptyValueJoinsAFunction", {"如果[胜号码(9)负(1)=平]", "全包()"}, {5}, range(0, 27)}),
    [](const auto& info) { return info.param.name; });

// The assertions read each draw row as issue, digits, sum and win/loss text. 百位, 十位 and 个位 take
// the three digits of "319". "-50" reads 负, "--" reads 平 and "120" reads 胜. 期号 values subtract as
// numbers.
TEST(ScriptValues, DigitsIssueAndWinLoss) {
    FakeScriptContext context;
    context.draws = {{"20261213", "319", "13", "-50"},
                     {"20261212", "000", "0", "--"},
                     {"20261211", "999", "27", "120"}};
    auto selects = [&](const std::string& condition) {
        return runScriptText(condition + "\r\n全包()", context).selection.all();
    };
    EXPECT_TRUE(selects("如果[百位(1)=3] 并且 如果[十位(1)=1] 并且 如果[个位(1)=9]"));
    EXPECT_FALSE(selects("如果[个位(1)=1]"));
    EXPECT_TRUE(selects("如果[期号(2)=20261212]"));
    EXPECT_TRUE(selects("如果[期号(1)-期号(3)=2]"));
    EXPECT_TRUE(selects("如果[胜负(1)=负]"));
    EXPECT_TRUE(selects("如果[胜负(2)=平]"));
    EXPECT_TRUE(selects("如果[胜负(3)=胜]"));
    EXPECT_TRUE(selects("如果[胜负(9)=平]"));  // no such draw: nothing staked
    EXPECT_FALSE(selects("如果[胜负(1)=胜]"));
    EXPECT_FALSE(selects("如果[胜负(1)<>负]"));  // only "=" holds for a win/loss test
    EXPECT_FALSE(selects("如果[胜负(1)>=负]"));
    // "胜负(" reads its argument as a number without evaluating it: 1+2 reads as 1.
    EXPECT_TRUE(selects("如果[胜负(1+2)=负]"));
    // 号码 evaluates its argument, so 1+2 reaches position 3 and its sum 27.
    EXPECT_TRUE(selects("如果[号码(1+2)=27]"));
}

TEST(ScriptValues, AValueOfAnyTextIsSubstitutedAsWritten) {
    // A context may hand out any text; the line is read as the substitution leaves it.
    FakeScriptContext context;
    context.draws = {{"1", "", "大()", ""}};
    // The sum text "大()" replaces 号码(1), turning the line into 压大(), which selects 14..27.
    EXPECT_EQ(runScriptText("[]\r\n压号码(1)", context).selection, range(14, 27));
}

// This matches the parenthesised variant but with plain arguments: 20000 terms each of sums 5 and
// 7 give 240000.
TEST(ScriptValues, ALineWithManyCallsTakesTimeInProportionToItsLength) {
    const auto context = FakeScriptContext::withSums({5, 7});
    std::string line = "如果[";
    // Distinct call texts: positions 1 and 2 written 40000 ways.
    for (int i = 0; i < 40000; ++i)
        line += "号码(" + std::to_string(1 + i % 2) + "+0*" + std::to_string(i) + ")+";
    line += "0=" + std::to_string(5 * 20000 + 7 * 20000) + "]\r\n全包()";
    EXPECT_TRUE(runScriptText(line, context).selection.all());
}

// 甲 is in both the scripts table and the system table, and the scripts row {5} wins. 乙 is only in
// the system table. A removal row takes its cells away, so 14..27 less 14 and 15 leaves 16..27. An
// unknown name selects nothing.
TEST(ScriptTables, UseRowLooksInScriptsThenSystemThenRemoval) {
    FakeScriptContext context = FakeScriptContext::withSums({1});
    context.rows[{ModeTableKind::System, "甲"}] = cellsOf({1, 2});
    context.rows[{ModeTableKind::Scripts, "甲"}] = cellsOf({5});
    context.rows[{ModeTableKind::System, "乙"}] = cellsOf({7, 8});
    context.rows[{ModeTableKind::Removal, "丙"}] = cellsOf({14, 15});
    EXPECT_EQ(runScriptText("[]\r\n引用脚本(甲)", context).selection, cellsOf({5}));
    EXPECT_EQ(runScriptText("[]\r\n引用脚本(乙)", context).selection, cellsOf({7, 8}));
    EXPECT_EQ(runScriptText("[]\r\n压大()\r\n引用脚本(丙)", context).selection, range(16, 27));
    EXPECT_EQ(runScriptText("[]\r\n引用脚本(丁)", context).selection, ResultSet());
}

// With hot = 3 the window is the three newest sums 5, 6 and 5, so the hot cells are 5 and 6, and
// after 全包 the cold statement leaves every other cell. hot = 10 exceeds the four draws, so all of
// them are used and 9 is added.
TEST(ScriptTables, HotAndColdFollowTheWindow) {
    FakeScriptContext context = FakeScriptContext::withSums({5, 6, 5, 9});
    context.hot = 3;
    EXPECT_EQ(runScriptText("[]\r\n压热号()", context).selection, cellsOf({5, 6}));
    EXPECT_EQ(runScriptText("[]\r\n全包()\r\n压冷号()", context).selection,
              range(0, 27) & ~cellsOf({5, 6}));
    context.hot = 10;  // only the draws that exist
    EXPECT_EQ(runScriptText("[]\r\n压热号()", context).selection, cellsOf({5, 6, 9}));
}

// Above marks are picked by 压高赔率 and NotAbove marks by 压低赔率. With all odds 0, every u is 0, so the
// range (0,0) takes all 28 cells and (1,0) takes none.
TEST(ScriptTables, OddsStatementsReadMarksAndRanges) {
    FakeScriptContext context = FakeScriptContext::withSums({1});
    // Without an odds table the odds read 0 and nothing is marked.
    EXPECT_EQ(runScriptText("[]\r\n压高赔率() 压低赔率()", context).selection, ResultSet());
    EXPECT_EQ(runScriptText("[]\r\n压赔率区间(0,0)", context).selection, range(0, 27));
    context.marks[3] = OddsMark::Above;
    context.marks[4] = OddsMark::NotAbove;
    EXPECT_EQ(runScriptText("[]\r\n压高赔率()", context).selection, cellsOf({3}));
    EXPECT_EQ(runScriptText("[]\r\n压低赔率()", context).selection, cellsOf({4}));
    // u = whole(odds x proportion): 1000 x 1 = 1000 at 0, 10.9 x 75 = 817 at 13.
    context.odds.fill(0);
    context.odds[0] = 1000;
    context.odds[13] = 10.9;
    // 10.9 x 75 is about 817.5, whose whole part 817 lies inside 800..1000 but below 818.
    EXPECT_EQ(runScriptText("[]\r\n压赔率区间(800,1000)", context).selection, cellsOf({0, 13}));
    EXPECT_EQ(runScriptText("[]\r\n压赔率区间(818,1000)", context).selection, cellsOf({0}));
    // A missing second number reads as 0.
    EXPECT_EQ(runScriptText("[]\r\n压赔率区间(1)", context).selection, ResultSet());
}

// Each of the 28 cells is written as "压" when selected, or as nothing, followed by a comma. "压" is
// 3 UTF-8 bytes, so the first 11 bytes cover cells 0 to 4. selectionOfResult reads the text back
// into the same cells.
TEST(ScriptOutcome, ResultTextHasTwentyEightCommas) {
    ScriptOutcome outcome;
    outcome.selection = cellsOf({0, 2});
    const std::string text = outcome.resultText();
    EXPECT_EQ(text.substr(0, 11), "压,,压,,,");
    EXPECT_EQ(std::count(text.begin(), text.end(), ','), 28);
    EXPECT_EQ(selectionOfResult(text), cellsOf({0, 2}));
    EXPECT_EQ(ScriptOutcome().resultText(), std::string(28, ','));
}

// The last executed switch names the target; without a leading "[]" the switch line never executes
// and no target is set.
TEST(ScriptOutcome, SwitchKeepsTheLastExecutedName) {
    const auto context = FakeScriptContext::withSums({1});
    EXPECT_EQ(runScriptText("[]\r\n切换脚本(甲)\r\n切换脚本(乙)", context).switchTo, "乙");
    EXPECT_FALSE(runScriptText("切换脚本(甲)", context).switchTo.has_value());
}

// Condition values are read at each run, so one compile follows the sums 20 and 3 to opposite
// branches.
TEST(ScriptOutcome, DynamicLinesSeeTheCurrentContext) {
    // One compiled script, two states of the history.
    CompiledScript script("如果[号码(1)>13]\r\n压大()\r\n否则[]\r\n压小()");
    EXPECT_EQ(script.run(FakeScriptContext::withSums({20})).selection, range(14, 27));
    EXPECT_EQ(script.run(FakeScriptContext::withSums({3})).selection, range(0, 13));
}

// A compiled script remembers what its rewritten lines came to; whatever the draws, each
// run selects what a script compiled afresh for that run selects.
TEST(ScriptOutcome, RememberedLinesFollowEveryNewState) {
    const std::vector<std::string> scripts = {
        "如果[号码(1)>13]\r\n压大()\r\n否则[]\r\n压小()",
        "[]\r\n压号尾数((号码(1)+3)%10)\r\n压号3余((号码(2)+号码(1))%3)",
        "如果[号码(1)%2=1] 或者 如果[号码(3)>9]\r\n压中()\r\n否则[]\r\n压边()",
        "如果[百位(1)=十位(2)]\r\n全包()\r\n[]\r\n去号(个位(1))",
        "如果[胜负(1)=负] 并且 如果[期号(1)>1000]\r\n压单()\r\n否则[]\r\n压双()",
        "[]\r\n压号(号码(1)x号码(号码(1)))\r\n压号(号码(9))",
        "如果[号码(2)=号码(1)]\r\n切换脚本(乙)\r\n压号(号码(1))",
    };
    // The digit strings include a letter, an empty text and a two-digit text, so the digit calls
    // meet unusual values.
    const std::vector<std::string> digits = {"319", "000", "9a9", "", "72"};
    for (const std::string& text : scripts) {
        const CompiledScript script(text);
        // Each script gets 120 runs that vary row count, digits, sums and win/loss; ASSERT stops
        // at the first disagreement.
        for (int run = 0; run < 120; ++run) {
            FakeScriptContext context;
            // Every seventh run has a single row, so calls on positions 2 and 3 come out empty.
            const int rows = run % 7 == 0 ? 1 : 3;  // too few rows leave values empty
            for (int row = 0; row < rows; ++row) {
                // Run 5, for example, has three rows with sums 7, 18 and 1 from (35 + 11 x row)
                // mod 28. Since 5 mod 13 is 5, its newest sum text is "大()" instead of 7.
                const int sum = (run * 7 + row * 11) % 28;
                context.draws.push_back({std::to_string(1002 - row),
                                         digits[static_cast<std::size_t>((run + row) % 5)],
                                         run % 13 == 5 && row == 0 ? "大()" : std::to_string(sum),
                                         (run + row) % 3 == 0 ? "-10" : "5"});
            }
            const ScriptOutcome fresh = runScriptText(text, context);
            const ScriptOutcome kept = script.run(context);
            ASSERT_EQ(kept.selection, fresh.selection) << text << " run " << run;
            ASSERT_EQ(kept.switchTo, fresh.switchTo) << text << " run " << run;
        }
    }
}

// maySwitch is true whenever 切换脚本 appears, executed or not, and for a script reading 百位. Scripts
// with only 号码 or 胜负 conditions and fixed bets report false.
TEST(ScriptOutcome, OnlyScriptsThatCanNameAScriptMaySwitch) {
    struct Case {
        std::string text;
        bool maySwitch;
    };
    const std::vector<Case> cases = {
        {"[]\r\n压大()", false},
        {"如果[号码(1)>13]\r\n压大()", false},
        {"如果[胜负(1)=负]\r\n压单()", false},
        {"[]\r\n切换脚本(乙)", true},
        {"切换脚本(乙)", true},  // never executed, yet a switch is written
        {"[]\r\n切换脚本(号码(1))", true},
        {"如果[号码(1)>13] 切换脚本(乙)", true},
        {"[]\r\n压号(百位(1))", true},  // a digit may be any byte of a stored draw
    };
    for (const Case& c : cases) EXPECT_EQ(CompiledScript(c.text).maySwitch(), c.maySwitch) << c.text;
}

}  // namespace
}  // namespace brennix
