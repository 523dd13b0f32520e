// Fuzzes the script interpreter with arbitrary script bytes (as UTF-8 and as GBK decoded)
// against a fixed history, tables and odds: every run must end and give 28 cells.

#include "../tests/script/FakeScriptContext.h"
#include "core/Text.h"
#include "script/ScriptInterpreter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Builds the one context all inputs share. It has four draws, the last with empty number, sum and
// odds fields. It has one single-entry result set for each of the three table kinds, odds and
// marks for all 28 cells, and a hot value of 5.
brennix::test::FakeScriptContext makeContext() {
    using brennix::ModeTableKind;
    using brennix::OddsMark;
    brennix::test::FakeScriptContext context;
    context.draws = {{"20261213", "319", "13", "-50"},
                     {"20261212", "000", "0", "--"},
                     {"20261211", "999", "27", "120"},
                     {"20261210", "", "", ""}};
    context.rows[{ModeTableKind::Scripts, "甲"}] = brennix::ResultSet().set(3);
    context.rows[{ModeTableKind::System, "乙"}] = brennix::ResultSet().set(4);
    context.rows[{ModeTableKind::Removal, "丙"}] = brennix::ResultSet().set(5);
    for (int k = 0; k < 28; ++k) {
        // Odds fall as 1000 / (k + 1), so cell 0 gets 1000 and cell 27 about 35.7; odd cells are
        // marked Above and even cells NotAbove.
        context.odds[static_cast<std::size_t>(k)] = 1000.0 / (k + 1);
        context.marks[static_cast<std::size_t>(k)] = k % 2 ? OddsMark::Above : OddsMark::NotAbove;
    }
    context.hot = 5;
    return context;
}

// A result text with 28 commas holds all cells, and its parsed selection must match the outcome's
// own, so text and selection never disagree.
void runOne(const std::string& text, const brennix::ScriptContext& context) {
    const brennix::ScriptOutcome outcome = brennix::runScriptText(text, context);
    const std::string result = outcome.resultText();
    std::size_t commas = 0;
    for (char c : result) commas += c == ',';
    if (commas != 28) std::abort();
    if (brennix::selectionOfResult(result) != outcome.selection) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Static, so the context is built once per process and only read by every input.
    static const auto context = makeContext();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    runOne(bytes, context);
    // The same bytes are checked again after GBK decoding, which covers scripts saved in GBK.
    runOne(brennix::gbkToUtf8(bytes), context);
    return 0;
}
