/*
 * Implements ScriptContext over public fields that a test fills in. draws, with index 0 the
 * newest, answer the history queries, and rows answers predictionOf by table kind and row name.
 * odds, marks and hot answer the odds and window queries.
 */
#pragma once
// A script context over plain values, newest draw first.

#include "script/ScriptContext.h"

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace brennix::test {

struct FakeDraw {
    std::string issue, digits, sum, betResult;
};

class FakeScriptContext : public ScriptContext {
  public:
    // Marks start as None for every sum; odds start at 0.
    FakeScriptContext() { marks.fill(OddsMark::None); }

    // Draws with these sums, newest first, issues counting down from 1000.
    static FakeScriptContext withSums(const std::vector<int>& sums) {
        // Issues count down from 1000, and the digits and bet result stay empty.
        FakeScriptContext context;
        int issue = 1000;
        for (int sum : sums)
            context.draws.push_back({std::to_string(issue--), "", std::to_string(sum), ""});
        return context;
    }

    int historyRowCount() const override { return static_cast<int>(draws.size()); }
    // A row outside 0..count-1 reads as empty text.
    std::string issueText(int row) const override { return exists(row) ? at(row).issue : ""; }
    std::string digitsText(int row) const override { return exists(row) ? at(row).digits : ""; }
    std::string sumText(int row) const override { return exists(row) ? at(row).sum : ""; }
    std::string betResultText(int row) const override {
        return exists(row) ? at(row).betResult : "";
    }
    std::optional<ResultSet> predictionOf(ModeTableKind kind,
                                          std::string_view name) const override {
        auto it = rows.find({kind, std::string(name)});
        // A kind and name that were never set have no prediction.
        if (it == rows.end()) return std::nullopt;
        return it->second;
    }
    // Indexed by sum, so sum must be 0..27.
    double currentOdds(int sum) const override { return odds[static_cast<std::size_t>(sum)]; }
    OddsMark oddsMark(int sum) const override { return marks[static_cast<std::size_t>(sum)]; }
    int hotWindow() const override { return hot; }

    std::vector<FakeDraw> draws;
    std::map<std::pair<ModeTableKind, std::string>, ResultSet> rows;
    std::array<double, 28> odds{};
    std::array<OddsMark, 28> marks{};
    int hot = 0;

  private:
    bool exists(int row) const { return row >= 0 && row < historyRowCount(); }
    const FakeDraw& at(int row) const { return draws[static_cast<std::size_t>(row)]; }
};

}  // namespace brennix::test
