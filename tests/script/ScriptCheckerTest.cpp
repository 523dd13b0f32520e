#include "script/ScriptChecker.h"
#include "script/ScriptLimits.h"

#include <gtest/gtest.h>
#include <string>

namespace brennix {
namespace {

struct CheckerCase {
    const char* name;
    std::string text;  // lines joined with CR LF
    int line;          // 0: no problem expected
    std::string message;
};

std::string lineError(int line, const std::string& complaint) {
    return "错误：第" + std::to_string(line) + complaint;
}

const std::string kSpace = "行，多余的空格";
const std::string kBrackets = "行，缺少或多余括号";
const std::string kAnd = "行，并且两边缺少空格";
const std::string kOr = "行，或者两边缺少空格";
const std::string kFine(kNoProblemMessage);
const std::string kUnguarded(kUnguardedBetMessage);

class ScriptCheckerCases : public ::testing::TestWithParam<CheckerCase> {};

TEST_P(ScriptCheckerCases, GivesTheFirstProblemAndItsLine) {
    const CheckerCase& c = GetParam();
    const CheckResult result = checkScript(c.text);
    EXPECT_EQ(result.message, c.message);
    EXPECT_EQ(result.line, c.line);
    EXPECT_EQ(result.foundProblem(), c.line != 0);
}

const CheckerCase kCases[] = {
    // The table every user sees in the manual.
    {"Empty", "", 0, kFine},
    {"SpaceBesideOperator", "如果[号码(1) > 13]", 1, lineError(1, kSpace)},
    {"AndWithoutSpaces", "如果[号码(1)>13]并且如果[号码(2)>13]", 1, lineError(1, kAnd)},
    {"BetWithoutCondition", "压大()", 1, kUnguarded},
    {"BetAfterForceMark", "[]\r\n压大()", 0, kFine},
    {"ForceMarkAfterBet", "压大()\r\n[]", 1, kUnguarded},
    {"UnbalancedOnLineThree", "如果[号码(1)>13]\r\n压大()\r\n压号((1)", 3, lineError(3, kBrackets)},
    // Each line check, and their order within a line.
    {"OrWithoutSpaces", "如果[号码(1)>13] 或者如果[号码(2)>13]", 1, lineError(1, kOr)},
    {"UnclosedSquareBracket", "如果[号码(1)>13", 1, lineError(1, kBrackets)},
    {"SpaceCheckedBeforeBrackets", "如果[号码(1) >13", 1, lineError(1, kSpace)},
    {"BracketsCheckedBeforeJoiners", "如果[号码(1)>13并且如果[号码(2)>13]", 1,
     lineError(1, kBrackets)},
    {"SpaceBeforeUnequal", "如果[号码(1) <>号码(2)]", 1, lineError(1, kSpace)},
    {"SpaceAfterForceMark", "[] \r\n压大()", 1, lineError(1, kSpace)},
    {"SpaceInsideArgument", "[]\r\n压号(1+ 2)", 2, lineError(2, kSpace)},
    {"WiderSpacesAroundAndPass", "如果[号码(1)>1]  并且  如果[号码(2)>1]\r\n全包()", 0, kFine},
    {"CombinedOrConditionPasses", "如果[胜负(1)=负] 或者 如果[号码(1)>13]\r\n全包()", 0, kFine},
    // The bet-statement rule runs once, right after line 1.
    {"LineOneFaultBeforeBetRule", "压号((1)", 1, lineError(1, kBrackets)},
    {"BetRuleBeforeLineTwo", "压大()\r\n如果[号码(1) > 13]", 1, kUnguarded},
    {"BetRuleReportsTheBetLine", "去号(1)\r\n\r\n压大()", 3, kUnguarded},
    {"InvertWithoutCondition", "反选()", 1, kUnguarded},
    {"ClearAllCountsAsBet", "不压()", 1, kUnguarded},
    {"ConditionBeforeFullBet", "如果[号码(1)>13]\r\n全包()", 0, kFine},
    {"RemovalAloneIsNoBet", "去号(3)", 0, kFine},
    // What the checker does not look at.
    {"NestedParenthesesPass", "[]\r\n压号(号码(1)%3)", 0, kFine},
    {"JoinedOperatorsPass", "如果[号码(1)>=13]\r\n压大()", 0, kFine},
    {"TrailingLineBreak", "[]\r\n压大()\r\n", 0, kFine},
    // Only CR LF ends a line: a bare LF keeps everything on line 1.
    {"BareLineFeedIsOneLine", "[]\n压号((1)", 1, lineError(1, kBrackets)},
};

INSTANTIATE_TEST_SUITE_P(Table, ScriptCheckerCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The loader refuses a script with a line longer than 64 KiB: the checker says so first,
// with the line and, when it knows it, the file.
TEST(ScriptChecker, ALineLongerThan64KiBIsTheFirstProblem) {
    const std::string longest(kMaxScriptLineBytes, '1');
    const std::string text = "压大()\r\n[]\r\n" + longest + "1\r\n压小()";
    EXPECT_EQ(checkScript(text).message, "错误：第3行，超过64KB，脚本不会运行");
    EXPECT_EQ(checkScript(text).line, 3);
    EXPECT_EQ(checkScript(text, "追大小.ini").message,
              "错误：追大小.ini 第3行，超过64KB，脚本不会运行");
    // At 64 KiB the line is checked as any other.
    EXPECT_EQ(checkScript("[]\r\n" + longest + "\r\n压小()").message, kFine);
}

TEST(ScriptChecker, SurvivesHostileText) {
    const char raw[] = "\xff\xfe()\r\r\n\0[]";
    const std::string junk = std::string(raw, sizeof raw - 1) + std::string(10000, '(');
    const CheckResult result = checkScript(junk);
    EXPECT_EQ(result.message, lineError(2, kBrackets));
}

}  // namespace
}  // namespace brennix
