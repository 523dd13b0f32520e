#include "script/ScriptInterpreter.h"

#include "core/Text.h"
#include "script/FormulaEvaluator.h"
#include "script/NumberFastPath.h"
#include "script/ScriptContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace brennix {
namespace {

constexpr int kSums = 28;
constexpr std::size_t npos = std::string_view::npos;

using script::readValue;

bool contains(std::string_view text, std::string_view part) { return text.find(part) != npos; }

// The value truncated toward zero. A magnitude beyond the whole-number range stays beyond
// it (saturated), so that an enormous argument selects no cell instead of reading as 0.
long long wholeOf(std::string_view text) {
    const double value = readValue(text);
    if (value >= 9.2e18) return std::numeric_limits<long long>::max();
    if (value <= -9.2e18) return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

std::size_t charLength(unsigned char lead) {
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The characters a substituted value is made of: digits, sign, point, and the win/loss words.
bool isValueChar(std::string_view c) {
    if (c.size() == 1) return (c[0] >= '0' && c[0] <= '9') || c[0] == '-' || c[0] == '.';
    return c == "胜" || c == "负" || c == "平";
}

bool isValueText(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = charLength(static_cast<unsigned char>(text[i]));
        if (!isValueChar(text.substr(i, n))) return false;
        i += n;
    }
    return true;
}

// Whether `word` can occur in the line once values made of value characters replaced
// its calls: every character of the word must be in the line already or be a value
// character.
bool mayOccurAfterSubstitution(std::string_view word, std::string_view line) {
    for (std::size_t i = 0; i < word.size();) {
        const std::size_t n = charLength(static_cast<unsigned char>(word[i]));
        const std::string_view c = word.substr(i, n);
        if (!isValueChar(c) && line.find(c) == npos) return false;
        i += n;
    }
    return true;
}

// ---- Value functions ----------------------------------------------------------------------

enum class ValueFunction { Sum, Issue, Hundreds, Tens, Units, WinLoss };

struct ValueFunctionName {
    std::string_view name;
    ValueFunction function;
};

// Substituted in this order of functions.
constexpr ValueFunctionName kValueFunctions[] = {
    {"号码(", ValueFunction::Sum},      {"期号(", ValueFunction::Issue},
    {"百位(", ValueFunction::Hundreds}, {"十位(", ValueFunction::Tens},
    {"个位(", ValueFunction::Units},    {"胜负(", ValueFunction::WinLoss}};

bool holdsValueFunction(std::string_view line) {
    for (const auto& f : kValueFunctions)
        if (contains(line, f.name)) return true;
    return false;
}

// History position n counts from 1 (the newest draw); the row is the whole number of n - 1.
// -1 when that is no row index at all.
int rowOfPosition(double n) {
    const double row = std::trunc(n - 1);
    return row >= 0 && row < 2e9 ? static_cast<int>(row) : -1;
}

std::string digitAt(const std::string& digits, std::size_t index) {
    return index < digits.size() ? digits.substr(index, 1) : std::string();
}

int rowOfArgument(std::string_view argument);
std::string valueAtRow(ValueFunction function, int row, const ScriptContext& context);

std::string valueOf(ValueFunction function, std::string_view argument,
                    const ScriptContext& context) {
    if (function == ValueFunction::WinLoss) {
        // The argument is read as a number, not evaluated. A missing row, an empty result
        // and "--" all read as 0: a draw without a stake is even.
        const double result = readValue(context.betResultText(rowOfPosition(readValue(argument))));
        return result > 0 ? "胜" : result < 0 ? "负" : "平";
    }
    return valueAtRow(function, rowOfArgument(argument), context);
}

// The history row an argument names: its value as a position; -1 when it names none.
int rowOfArgument(std::string_view argument) {
    const std::string position = FormulaEvaluator::evaluate(argument);
    return position.empty() ? -1 : rowOfPosition(readValue(position));
}

// What a value function other than the win/loss one reads from a row (-1: nothing).
std::string valueAtRow(ValueFunction function, int row, const ScriptContext& context) {
    if (row < 0) return {};
    switch (function) {
        case ValueFunction::Sum:
            return context.sumText(row);
        case ValueFunction::Issue:
            return context.issueText(row);
        case ValueFunction::Hundreds:
            return digitAt(context.digitsText(row), 0);
        case ValueFunction::Tens:
            return digitAt(context.digitsText(row), 1);
        default:
            return digitAt(context.digitsText(row), 2);
    }
}

// The calls of one function, step by step: always the first call left (its argument runs
// to the next ")"), replaced together with every identical call text of the line. A call
// without its ")" is left as written. Every step removes a call or shortens the line, so
// this ends; each step costs the length of the line.
void substituteStepwise(std::string& line, const ValueFunctionName& f, const ScriptContext& context,
                        bool& plain) {
    for (;;) {
        const std::size_t at = line.find(f.name);
        if (at == npos) return;
        const std::size_t argumentStart = at + f.name.size();
        const std::size_t close = line.find(')', argumentStart);
        if (close == npos) return;
        const std::string call = line.substr(at, close + 1 - at);
        const std::string value =
            valueOf(f.function, std::string_view(line).substr(argumentStart, close - argumentStart),
                    context);
        plain = plain && isValueText(value);
        line = replaceAll(line, call, value);
    }
}

// The same in one pass from left to right, for the common line whose call arguments do not
// hold the function's name. A call text is the name, an argument without ")" and one ")";
// so every occurrence of a call text starts at a name, and a name outside every argument
// starts a call: each call stands apart (parentheses inside arguments, as in "号码((1))",
// change nothing), identical calls get identical values, and the step-by-step rewriting
// differs only where a value joins the text around it into a new call, which leaves the
// function's name in the text before the first unclosed call. A name inside an argument
// could be the start of another call's text, which the step-by-step rewriting would replace
// there. False, with the line untouched, when the line needs the step-by-step rewriting.
bool substituteInOnePass(std::string& line, const ValueFunctionName& f,
                         const ScriptContext& context, bool& plain) {
    std::string out;
    bool allPlain = true;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = line.find(f.name, from);
        if (at == npos) break;
        const std::size_t argumentStart = at + f.name.size();
        const std::size_t close = line.find(')', argumentStart);
        if (close == npos) break;
        const std::string_view argument =
            std::string_view(line).substr(argumentStart, close - argumentStart);
        if (argument.find(f.name) != npos) return false;
        const std::string value = valueOf(f.function, argument, context);
        allPlain = allPlain && isValueText(value);
        out.append(line, from, at - from);
        out += value;
        from = close + 1;
    }
    const std::size_t rest = out.size();
    out.append(line, from, npos);
    const std::size_t joined = out.find(f.name);
    if (joined != npos && joined < rest) return false;
    line = std::move(out);
    plain = plain && allPlain;
    return true;
}

// Replaces each value-function call by its value, function by function in table order.
// `candidates` has bit i set for each function i of the table that can occur in the line
// as long as values are made of value characters only; the result tells whether they were.
bool substituteValues(std::string& line, unsigned candidates, const ScriptContext& context) {
    bool plain = true;
    for (std::size_t i = 0; i < std::size(kValueFunctions); ++i) {
        if (plain && !(candidates & (1u << i))) continue;
        const ValueFunctionName& f = kValueFunctions[i];
        if (line.find(f.name) == npos) continue;
        if (!substituteInOnePass(line, f, context, plain))
            substituteStepwise(line, f, context, plain);
    }
    return plain;
}

// ---- Conditions ---------------------------------------------------------------------------

enum class Verdict { None, True, False };

// A side of a comparison or a numeric argument: "formula%number" is a remainder, anything
// else a formula.
std::string sideValue(std::string_view side) {
    const std::size_t percent = side.find('%');
    if (percent == npos) return FormulaEvaluator::evaluate(side);
    return FormulaEvaluator::remainder(side.substr(0, percent), side.substr(percent + 1));
}

struct Operator {
    std::size_t at = npos;
    std::size_t length = 0;
    char kind = 0;  // '=', '>', '<', or 'n' for "<>"
};

// The single operator of a condition. "<>" is one operator; a text with two or more
// operators (the joined ">=" and "<=" among them, which the language does not know) has
// none, and so gives no verdict.
std::optional<Operator> singleOperator(std::string_view text) {
    std::optional<Operator> found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '<' && c != '>' && c != '=') continue;
        if (found) return std::nullopt;
        if (c == '<' && i + 1 < text.size() && text[i + 1] == '>') {
            found = Operator{i, 2, 'n'};
            ++i;
        } else {
            found = Operator{i, 1, c};
        }
    }
    return found;
}

std::string_view firstChar(std::string_view text) {
    std::size_t length = 1;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead >= 0xF0)
        length = 4;
    else if (lead >= 0xE0)
        length = 3;
    else if (lead >= 0xC0)
        length = 2;
    return text.substr(0, std::min(length, text.size()));
}

std::string_view lastChar(std::string_view text) {
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    return text.substr(start);
}

// "负=负": the first and the last character are the same and the one operator is "=".
bool winLossHolds(std::string_view text) {
    const auto op = singleOperator(text);
    if (!op || op->kind != '=') return false;
    const std::string_view first = firstChar(text);
    const std::string_view last = lastChar(text);
    return first.size() + last.size() <= text.size() && first == last;
}

Verdict judge(std::string_view condition) {
    if (contains(condition, "胜") || contains(condition, "负") || contains(condition, "平"))
        return winLossHolds(condition) ? Verdict::True : Verdict::False;
    const auto op = singleOperator(condition);
    if (!op) return Verdict::None;
    const std::string left = sideValue(condition.substr(0, op->at));
    const std::string right = sideValue(condition.substr(op->at + op->length));
    bool holds = false;
    switch (op->kind) {
        case '=':
            holds = left == right;
            break;
        case 'n':
            holds = left != right;
            break;
        case '>':
            holds = readValue(left) > readValue(right);
            break;
        default:
            holds = readValue(left) < readValue(right);
            break;
    }
    return holds ? Verdict::True : Verdict::False;
}

constexpr std::string_view kIf = "如果[";
constexpr std::string_view kElse = "否则[";
constexpr std::string_view kForce = "[]";
constexpr std::string_view kAllOf = " 并且 ";
constexpr std::string_view kAnyOf = " 或者 ";

// The text between "如果[" and the next "]" (the rest of the text when no "]" follows).
std::string_view conditionAfterIf(std::string_view text, std::size_t ifAt) {
    const std::size_t start = ifAt + kIf.size();
    const std::size_t end = text.find(']', start);
    return text.substr(start, end == npos ? npos : end - start);
}

std::string_view conditionOfPart(std::string_view part) {
    const std::size_t at = part.find(kIf);
    return at == npos ? part : conditionAfterIf(part, at);
}

enum class StateChange { None, Execute, Idle };

StateChange judgeAllOf(std::string_view line) {
    bool anyTrue = false;
    for (const auto& part : splitText(line, kAllOf)) {
        const Verdict v = judge(conditionOfPart(part));
        if (v == Verdict::False) return StateChange::Idle;
        anyTrue = anyTrue || v == Verdict::True;
    }
    return anyTrue ? StateChange::Execute : StateChange::None;
}

// A false part makes the state empty and judging goes on, so after the line the state is
// executing when a part was true, else empty when a part was false.
StateChange judgeAnyOf(std::string_view line) {
    StateChange change = StateChange::None;
    for (const auto& part : splitText(line, kAnyOf)) {
        const Verdict v = judge(conditionOfPart(part));
        if (v == Verdict::True) return StateChange::Execute;
        if (v == Verdict::False) change = StateChange::Idle;
    }
    return change;
}

StateChange judgeSingle(std::string_view line) {
    switch (judge(conditionAfterIf(line, line.find(kIf)))) {
        case Verdict::True:
            return StateChange::Execute;
        case Verdict::False:
            return StateChange::Idle;
        default:
            return StateChange::None;
    }
}

// ---- Actions ------------------------------------------------------------------------------

enum class ActionKind {
    ClearAll,
    SetAll,
    Invert,
    SetNumber,
    ClearNumber,
    UseRow,
    SetGroup,
    ClearGroup,
    SetRemainder,
    ClearRemainder,
    SwitchScript,
    SetHot,
    ClearHot,
    SetHighOdds,
    SetLowOdds,
    SetOddsRange
};

struct ActionKeyword {
    std::string_view keyword;
    ActionKind kind;
    int modulus = 0;              // the remainder actions
    std::string_view group = {};  // the group actions: the bet-board group of that caption
};

// The fixed order in which the actions of one line take effect.
constexpr ActionKeyword kActions[] = {{"不压()", ActionKind::ClearAll},
                                      {"全包()", ActionKind::SetAll},
                                      {"反选()", ActionKind::Invert},
                                      {"压号(", ActionKind::SetNumber},
                                      {"去号(", ActionKind::ClearNumber},
                                      {"引用脚本(", ActionKind::UseRow},
                                      {"压大()", ActionKind::SetGroup, 0, "大"},
                                      {"压小()", ActionKind::SetGroup, 0, "小"},
                                      {"压单()", ActionKind::SetGroup, 0, "单"},
                                      {"压双()", ActionKind::SetGroup, 0, "双"},
                                      {"压中()", ActionKind::SetGroup, 0, "中"},
                                      {"压边()", ActionKind::SetGroup, 0, "边"},
                                      {"压号3余(", ActionKind::SetRemainder, 3},
                                      {"压号4余(", ActionKind::SetRemainder, 4},
                                      {"压号5余(", ActionKind::SetRemainder, 5},
                                      {"压号7余(", ActionKind::SetRemainder, 7},
                                      {"压号尾数(", ActionKind::SetRemainder, 10},
                                      {"去大()", ActionKind::ClearGroup, 0, "大"},
                                      {"去小()", ActionKind::ClearGroup, 0, "小"},
                                      {"去单()", ActionKind::ClearGroup, 0, "单"},
                                      {"去双()", ActionKind::ClearGroup, 0, "双"},
                                      {"去中()", ActionKind::ClearGroup, 0, "中"},
                                      {"去边()", ActionKind::ClearGroup, 0, "边"},
                                      {"去号3余(", ActionKind::ClearRemainder, 3},
                                      {"去号4余(", ActionKind::ClearRemainder, 4},
                                      {"去号5余(", ActionKind::ClearRemainder, 5},
                                      {"去号7余(", ActionKind::ClearRemainder, 7},
                                      {"去号尾数(", ActionKind::ClearRemainder, 10},
                                      {"切换脚本(", ActionKind::SwitchScript},
                                      {"压热号()", ActionKind::SetHot},
                                      {"压冷号()", ActionKind::ClearHot},
                                      {"压高赔率()", ActionKind::SetHighOdds},
                                      {"压低赔率()", ActionKind::SetLowOdds},
                                      {"压赔率区间(", ActionKind::SetOddsRange}};

ResultSet remainderCells(long long r, int modulus) {
    ResultSet set;
    if (r < 0 || r >= modulus) return set;
    for (int k = 0; k < kSums; ++k)
        if (k % modulus == r) set.set(static_cast<std::size_t>(k));
    return set;
}

ResultSet numberCell(long long k) {
    ResultSet set;
    if (k >= 0 && k < kSums) set.set(static_cast<std::size_t>(k));
    return set;
}

// One action of a line with its argument already read: `cells` for the actions whose cells
// follow from the text alone, `text` for a row or script name, `low`/`high` for a range.
struct Action {
    ActionKind kind;
    ResultSet cells;
    std::string text;
    double low = 0, high = 0;
};

// The argument of the keyword found at `at`: up to the next ")" (the rest of the line when
// none follows).
std::string_view argumentAt(std::string_view line, std::size_t at, std::string_view keyword) {
    const std::size_t start = at + keyword.size();
    const std::size_t end = line.find(')', start);
    return line.substr(start, end == npos ? npos : end - start);
}

Action readAction(const ActionKeyword& k, std::string_view argument) {
    Action action{k.kind, {}, {}};
    switch (k.kind) {
        case ActionKind::SetNumber:
        case ActionKind::ClearNumber:
            action.cells = numberCell(wholeOf(sideValue(argument)));
            break;
        case ActionKind::SetGroup:
        case ActionKind::ClearGroup:
            action.cells = groupSet(k.group, GameVariant::V28);
            break;
        case ActionKind::SetRemainder:
        case ActionKind::ClearRemainder:
            action.cells = remainderCells(wholeOf(sideValue(argument)), k.modulus);
            break;
        case ActionKind::UseRow:
        case ActionKind::SwitchScript:
            action.text = std::string(argument);
            break;
        case ActionKind::SetOddsRange: {
            // Two numbers separated by ","; a missing one reads as 0.
            const std::size_t comma = argument.find(',');
            action.low = readValue(argument.substr(0, comma));
            action.high = comma == npos ? 0 : readValue(argument.substr(comma + 1));
            break;
        }
        default:
            break;
    }
    return action;
}

using KeywordList = std::vector<const ActionKeyword*>;

const KeywordList& allKeywords() {
    static const KeywordList all = [] {
        KeywordList list;
        for (const auto& k : kActions) list.push_back(&k);
        return list;
    }();
    return all;
}

// Every keyword of the line, once, in table order; `keywords` are those that can occur.
std::vector<Action> actionsOf(std::string_view line, const KeywordList& keywords = allKeywords()) {
    std::vector<Action> actions;
    for (const ActionKeyword* keyword : keywords) {
        const ActionKeyword& k = *keyword;
        const std::size_t at = line.find(k.keyword);
        if (at == npos) continue;
        const bool takesArgument = k.keyword.back() == '(';
        actions.push_back(readAction(k, takesArgument ? argumentAt(line, at, k.keyword) : ""));
    }
    return actions;
}

// The N newest draws that exist, as cells of their sums.
ResultSet hotCells(const ScriptContext& context) {
    ResultSet set;
    const int count = std::min(context.hotWindow(), context.historyRowCount());
    for (int row = 0; row < count; ++row) {
        const std::string sum = context.sumText(row);
        if (!sum.empty()) set |= numberCell(wholeOf(sum));
    }
    return set;
}

ResultSet rowCells(const ScriptContext& context, const std::string& name, bool& removal) {
    for (auto kind : {ModeTableKind::Scripts, ModeTableKind::System, ModeTableKind::Removal}) {
        if (auto prediction = context.predictionOf(kind, name)) {
            removal = kind == ModeTableKind::Removal;
            return *prediction;
        }
    }
    removal = false;
    return {};
}

void perform(const Action& action, const ScriptContext& context, ScriptOutcome& outcome) {
    ResultSet& cells = outcome.selection;
    switch (action.kind) {
        case ActionKind::ClearAll:
            cells.reset();
            break;
        case ActionKind::SetAll:
            cells.set();
            break;
        case ActionKind::Invert:
            cells.flip();
            break;
        case ActionKind::SetNumber:
        case ActionKind::SetGroup:
        case ActionKind::SetRemainder:
            cells |= action.cells;
            break;
        case ActionKind::ClearNumber:
        case ActionKind::ClearGroup:
        case ActionKind::ClearRemainder:
            cells &= ~action.cells;
            break;
        case ActionKind::UseRow: {
            bool removal = false;
            const ResultSet listed = rowCells(context, action.text, removal);
            if (removal)
                cells &= ~listed;
            else
                cells |= listed;
            break;
        }
        case ActionKind::SwitchScript:
            outcome.switchTo = action.text;
            break;
        case ActionKind::SetHot:
            cells |= hotCells(context);
            break;
        case ActionKind::ClearHot:
            cells &= ~hotCells(context);
            break;
        case ActionKind::SetHighOdds:
        case ActionKind::SetLowOdds: {
            const OddsMark wanted =
                action.kind == ActionKind::SetHighOdds ? OddsMark::Above : OddsMark::NotAbove;
            for (int k = 0; k < kSums; ++k)
                if (context.oddsMark(k) == wanted) cells.set(static_cast<std::size_t>(k));
            break;
        }
        case ActionKind::SetOddsRange:
            for (int k = 0; k < kSums; ++k) {
                const double u =
                    std::trunc(context.currentOdds(k) * standardProportion(GameVariant::V28, k));
                if (action.low <= u && u <= action.high) cells.set(static_cast<std::size_t>(k));
            }
            break;
    }
}

// ---- Lines --------------------------------------------------------------------------------

enum class LineKind { AllOf, AnyOf, Single, Invert, Force, Action };

LineKind kindOf(std::string_view line) {
    if (contains(line, kAllOf)) return LineKind::AllOf;
    if (contains(line, kAnyOf)) return LineKind::AnyOf;
    if (contains(line, kIf)) return LineKind::Single;
    if (contains(line, kElse)) return LineKind::Invert;
    if (contains(line, kForce)) return LineKind::Force;
    return LineKind::Action;
}

StateChange judgeLine(std::string_view line, LineKind kind) {
    switch (kind) {
        case LineKind::AllOf:
            return judgeAllOf(line);
        case LineKind::AnyOf:
            return judgeAnyOf(line);
        default:
            return judgeSingle(line);
    }
}

// Value substitution can only make a control line out of a line that already holds "[" or
// one of the joining words; any other line with value functions stays an action line.
bool mayBecomeControl(std::string_view line) {
    return contains(line, "[") || contains(line, "并且") || contains(line, "或者");
}

}  // namespace

// ---- CompiledScript -----------------------------------------------------------------------

// What a line's text comes to: its kind, and the state change of a control line or the
// actions of an action line.
struct CompiledScript::Analysis {
    LineKind kind = LineKind::Action;
    StateChange change = StateChange::None;
    std::vector<Action> actions;
};

struct CompiledScript::Memory {
    std::unordered_map<std::string, Analysis> analyses;  // by rewritten text
    // Per line with single calls, by its values; `byValuesCount` entries in all. A lone
    // value 0..99 as a whole number writes it (no leading zero) is looked up by its number.
    struct LineMemory {
        std::unordered_map<std::string, Analysis> byValues;
        std::vector<std::unique_ptr<Analysis>> bySmallValue;  // 100 slots once used
    };
    std::vector<LineMemory> lines;
    std::size_t byValuesCount = 0;
    Analysis unkept;   // the last analysis of a text too long to keep
    std::string text;  // the line being rewritten
    std::string key;
    std::vector<std::string> values;
};

namespace {

CompiledScript::Analysis analyse(const std::string& text, const KeywordList& keywords) {
    CompiledScript::Analysis analysis;
    analysis.kind = kindOf(text);
    if (analysis.kind == LineKind::Action)
        analysis.actions = actionsOf(text, keywords);
    else if (analysis.kind <= LineKind::Single)
        analysis.change = judgeLine(text, analysis.kind);
    return analysis;
}

}  // namespace

// Rewritten texts longer than this are analysed at each run; at most this many are kept.
constexpr std::size_t kMaxRememberedText = 256;
constexpr std::size_t kMaxRememberedTexts = 4096;

struct CompiledScript::Line {
    std::string text;
    bool dynamic = false;  // holds value functions: analysed at each run
    bool mayBecomeControl = true;
    // For lines with value functions: the functions and keywords that can occur.
    unsigned functions = 0;  // bit i: kValueFunctions[i]
    KeywordList keywords;
    // For lines without value functions:
    LineKind kind = LineKind::Action;
    StateChange change = StateChange::None;
    std::vector<Action> actions;
    // A short line that calls one value function, not the win/loss one, a few times, each
    // call closed and none inside an argument: the text before each call, then the rest, and
    // the rows the calls' arguments name. While every value is a non-empty number (digits,
    // sign, point), no call of any function can be joined from the text around a value, so
    // the rewritten text is the pieces joined by the values, and what it comes to is
    // remembered by the values.
    const ValueFunctionName* single = nullptr;
    std::vector<std::string> pieces;
    std::vector<int> rows;  // the row each call's argument names (-1: none)
};

namespace {

constexpr std::size_t kMaxSingleCalls = 8;

// The one value function a line calls, unless it calls none, several, or the win/loss one.
const ValueFunctionName* singleFunction(std::string_view text) {
    const ValueFunctionName* single = nullptr;
    for (const auto& f : kValueFunctions) {
        if (!contains(text, f.name)) continue;
        if (single || f.function == ValueFunction::WinLoss) return nullptr;
        single = &f;
    }
    return single;
}

// 0..99 for a whole number written as such ("7", "42"), else -1.
int smallNumber(std::string_view value) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (value.size() == 1 && digit(value[0])) return value[0] - '0';
    if (value.size() == 2 && value[0] != '0' && digit(value[0]) && digit(value[1]))
        return (value[0] - '0') * 10 + (value[1] - '0');
    return -1;
}

// A value that the one-pass rewriting puts between two pieces without joining them.
bool isNumberValue(std::string_view value) {
    return !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
        return (c >= '0' && c <= '9') || c == '-' || c == '.';
    });
}

// Fills the pieces and rows of a line as the one-pass rewriting would find its calls.
void findSingleCalls(CompiledScript::Line& line) {
    const ValueFunctionName* single = singleFunction(line.text);
    if (!single || line.text.size() > kMaxRememberedText) return;
    const std::string_view name = single->name;
    const std::string_view text = line.text;
    std::vector<std::string> pieces;
    std::vector<int> rows;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(name, from)) != npos;) {
        const std::size_t argumentStart = at + name.size();
        const std::size_t close = text.find(')', argumentStart);
        if (close == npos || rows.size() == kMaxSingleCalls) return;
        const std::string_view argument = text.substr(argumentStart, close - argumentStart);
        if (argument.find(name) != npos) return;
        pieces.emplace_back(text.substr(from, at - from));
        rows.push_back(rowOfArgument(argument));  // an argument's value is fixed
        from = close + 1;
    }
    pieces.emplace_back(text.substr(from));
    line.pieces = std::move(pieces);
    line.rows = std::move(rows);
    line.single = single;
}

}  // namespace

CompiledScript::CompiledScript(std::string_view utf8Text) : m_memory(std::make_unique<Memory>()) {
    for (auto& text : splitText(utf8Text, "\r\n")) {
        Line line;
        line.text = std::move(text);
        const std::string& t = line.text;
        line.dynamic = holdsValueFunction(t);
        line.mayBecomeControl = mayBecomeControl(t);
        if (line.dynamic) {
            for (std::size_t i = 0; i < std::size(kValueFunctions); ++i)
                if (mayOccurAfterSubstitution(kValueFunctions[i].name, t)) line.functions |= 1u << i;
            for (const auto& k : kActions)
                if (mayOccurAfterSubstitution(k.keyword, t)) line.keywords.push_back(&k);
            findSingleCalls(line);
        } else {
            line.kind = kindOf(t);
            if (line.kind == LineKind::Action)
                line.actions = actionsOf(t);
            else if (line.kind <= LineKind::Single)
                line.change = judgeLine(t, line.kind);
        }
        m_maySwitch = m_maySwitch || lineMaySwitch(line);
        m_lines.push_back(std::move(line));
    }
}

bool CompiledScript::lineMaySwitch(const Line& line) {
    if (!line.dynamic)
        return std::any_of(line.actions.begin(), line.actions.end(), [](const Action& action) {
            return action.kind == ActionKind::SwitchScript;
        });
    constexpr unsigned kDigitFunctions = 0b11100;  // 百位, 十位, 个位
    return (line.functions & kDigitFunctions) != 0 ||
           std::any_of(line.keywords.begin(), line.keywords.end(),
                       [](const ActionKeyword* k) { return k->kind == ActionKind::SwitchScript; });
}

CompiledScript::~CompiledScript() = default;
CompiledScript::CompiledScript(CompiledScript&&) noexcept = default;
CompiledScript& CompiledScript::operator=(CompiledScript&&) noexcept = default;

std::size_t CompiledScript::lineCount() const { return m_lines.size(); }

ScriptOutcome CompiledScript::run(const ScriptContext& context) const {
    ScriptOutcome outcome;
    bool executing = false;
    auto apply = [&](StateChange change) {
        if (change != StateChange::None) executing = change == StateChange::Execute;
    };
    for (std::size_t index = 0; index < m_lines.size(); ++index) {
        const Line& line = m_lines[index];
        if (!line.dynamic) {
            switch (line.kind) {
                case LineKind::Invert:
                    executing = !executing;
                    break;
                case LineKind::Force:
                    executing = true;
                    break;
                case LineKind::Action:
                    if (executing)
                        for (const Action& action : line.actions) perform(action, context, outcome);
                    break;
                default:
                    apply(line.change);
                    break;
            }
            continue;
        }
        if (!executing && !line.mayBecomeControl) continue;  // an action line, skipped
        const Analysis* found = line.single ? analysisByValues(index, line, context) : nullptr;
        if (!found) {
            std::string& text = m_memory->text;
            text = line.text;
            const bool plain = substituteValues(text, line.functions, context);
            found = &analysisOf(line, text, plain);
        }
        const Analysis& analysis = *found;
        switch (analysis.kind) {
            case LineKind::Invert:
                executing = !executing;
                break;
            case LineKind::Force:
                executing = true;
                break;
            case LineKind::Action:
                if (executing)
                    for (const Action& action : analysis.actions) perform(action, context, outcome);
                break;
            default:
                apply(analysis.change);
                break;
        }
    }
    return outcome;
}

// With plain values only the line's own keywords can occur in the text, so the analysis
// is the same whichever keyword list found it.
const CompiledScript::Analysis& CompiledScript::analysisOf(const Line& line,
                                                           const std::string& text,
                                                           bool plain) const {
    auto& analyses = m_memory->analyses;
    if (const auto found = analyses.find(text); found != analyses.end()) return found->second;
    Analysis analysis = analyse(text, plain ? line.keywords : allKeywords());
    if (text.size() > kMaxRememberedText) return m_memory->unkept = std::move(analysis);
    if (analyses.size() >= kMaxRememberedTexts) analyses.clear();
    return analyses.emplace(text, std::move(analysis)).first->second;
}

// The analysis of a line with single calls by its values; null when a value is not a
// number (the line is then rewritten as any other).
const CompiledScript::Analysis* CompiledScript::analysisByValues(std::size_t index,
                                                                 const Line& line,
                                                                 const ScriptContext& context) const {
    Memory& memory = *m_memory;
    memory.values.clear();
    for (const int row : line.rows) {
        std::string value = valueAtRow(line.single->function, row, context);
        if (!isNumberValue(value)) return nullptr;
        memory.values.push_back(std::move(value));
    }
    if (memory.lines.size() != m_lines.size()) memory.lines.resize(m_lines.size());
    Memory::LineMemory& kept = memory.lines[index];
    const int small = memory.values.size() == 1 ? smallNumber(memory.values[0]) : -1;
    if (small >= 0 && !kept.bySmallValue.empty() &&
        kept.bySmallValue[static_cast<std::size_t>(small)])
        return kept.bySmallValue[static_cast<std::size_t>(small)].get();
    if (small < 0) {
        memory.key.clear();
        for (const std::string& value : memory.values) memory.key.append(value).push_back('|');
        if (const auto found = kept.byValues.find(memory.key); found != kept.byValues.end())
            return &found->second;
    }
    std::string& text = memory.text;
    text = line.pieces[0];
    for (std::size_t i = 0; i < memory.values.size(); ++i) {
        text += memory.values[i];
        text += line.pieces[i + 1];
    }
    if (memory.byValuesCount >= kMaxRememberedTexts) {
        for (auto& lineMemory : memory.lines) lineMemory = {};
        memory.byValuesCount = 0;
    }
    ++memory.byValuesCount;
    Analysis analysis = analyse(text, line.keywords);
    if (small < 0) return &kept.byValues.emplace(memory.key, std::move(analysis)).first->second;
    if (kept.bySmallValue.empty()) kept.bySmallValue.resize(100);
    auto& slot = kept.bySmallValue[static_cast<std::size_t>(small)];
    slot = std::make_unique<Analysis>(std::move(analysis));
    return slot.get();
}

ScriptOutcome runScriptText(std::string_view utf8Text, const ScriptContext& context) {
    return CompiledScript(utf8Text).run(context);
}

std::string ScriptOutcome::resultText() const {
    std::string text;
    text.reserve(kSums * 4);
    for (int k = 0; k < kSums; ++k) {
        if (selection.test(static_cast<std::size_t>(k))) text += "压";
        text += ',';
    }
    return text;
}

ResultSet selectionOfResult(std::string_view resultText) {
    ResultSet set;
    const auto fields = splitText(resultText, ",");
    for (int k = 0; k < kSums && static_cast<std::size_t>(k) < fields.size(); ++k)
        if (!fields[static_cast<std::size_t>(k)].empty()) set.set(static_cast<std::size_t>(k));
    return set;
}

}  // namespace brennix
