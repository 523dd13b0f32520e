#pragma once
// The interpreter of the betting-script language. A script is a list of independent lines;
// each line is first rewritten with the values of its value functions ("号码(1)" ...) and
// then dispatched: condition lines set the run state, "否则[" inverts it, "[]" sets it to
// executing, and action lines take effect only while executing. A run starts NOT
// executing, so a script of action lines alone selects nothing.
//
// A script is compiled once from its text: lines without value functions are analysed at
// compile time (their verdicts and action arguments are pure), the others at each run. What
// a line rewritten with its values comes to depends on the rewritten text alone, so a
// compiled script remembers it for the texts it has met (a bounded number of short ones):
// it is used by one thread at a time (each engine's script store has scripts of its own).
//
// Where the language leaves a choice:
// - a condition with more than one operator (">=", "<=", "1=2=3") gives no verdict;
// - a remainder by zero ("x%0") has no value, which reads as 0;
// - a value-function call without its ")" is left as written; a condition without its "]"
//   and an action argument without its ")" run to the end of the line;
// - the win/loss test ("胜负(1)=负") holds when the first and last characters are equal and
//   the one operator is "=".

#include "core/GameRules.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brennix {

class ScriptContext;

// What one run yields: the selected sums and the script to switch the script table to.
struct ScriptOutcome {
    ResultSet selection;                  // cell k is "压" when bit k is set
    std::optional<std::string> switchTo;  // the last "切换脚本(" executed, if any

    // The 28 cells in order, each "压" or empty and each followed by a comma.
    std::string resultText() const;
};

class CompiledScript {
  public:
    // `utf8Text` is the whole script; lines are split at CR LF only.
    explicit CompiledScript(std::string_view utf8Text);
    ~CompiledScript();
    CompiledScript(CompiledScript&&) noexcept;
    CompiledScript& operator=(CompiledScript&&) noexcept;

    // Runs the script against the context. All run state belongs to this call; only the
    // remembered analyses of rewritten lines stay.
    ScriptOutcome run(const ScriptContext& context) const;

    std::size_t lineCount() const;
    // Whether a run can ever name a script to switch to. Sums and issues are read as the
    // whole numbers a history gives; a digit call may bring any byte of a stored draw, so a
    // line with one counts as able to.
    bool maySwitch() const { return m_maySwitch; }

    struct Line;
    struct Analysis;

  private:
    static bool lineMaySwitch(const Line& line);
    const Analysis& analysisOf(const Line& line, const std::string& text, bool plain) const;
    const Analysis* analysisByValues(std::size_t index, const Line& line,
                                     const ScriptContext& context) const;

    std::vector<Line> m_lines;
    bool m_maySwitch = false;
    struct Memory;
    std::unique_ptr<Memory> m_memory;  // the remembered analyses
};

// Compiles and runs a script text in one go.
ScriptOutcome runScriptText(std::string_view utf8Text, const ScriptContext& context);

// The selected sums of a result text (fields 1..28 after splitting at ","): a field that is
// not empty selects its sum.
ResultSet selectionOfResult(std::string_view resultText);

}  // namespace brennix
