#pragma once
// What a running script may read: the draw history, the names and predictions of the three
// mode tables, the odds table and the hot-number window. Everything is a plain query, so a
// script runs without any window, in tests, the CLI and the GUI alike.

#include "core/GameRules.h"
#include "modes/ModeTable.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brennix {

class DrawHistory;

// The mark of an odds cell: red (above its reference odds), blue (not above), or none yet.
enum class OddsMark { None, Above, NotAbove };

// The current odds of each sum, as the first data row of the odds table shows them.
class OddsSource {
  public:
    virtual ~OddsSource() = default;
    virtual double currentOdds(int sum) const = 0;
    virtual OddsMark mark(int sum) const = 0;
};

class ScriptContext {
  public:
    virtual ~ScriptContext() = default;
    // History row r (0 = newest); a row that does not exist gives the empty text.
    virtual int historyRowCount() const = 0;
    virtual std::string issueText(int row) const = 0;
    virtual std::string digitsText(int row) const = 0;  // "319": hundreds digit first
    virtual std::string sumText(int row) const = 0;
    virtual std::string betResultText(int row) const = 0;  // won minus staked; "" or "--"
    // The prediction of the first row with exactly this name; nothing when no row has it.
    virtual std::optional<ResultSet> predictionOf(ModeTableKind table,
                                                  std::string_view name) const = 0;
    // Odds read 0 and carry no mark until an odds table is there.
    virtual double currentOdds(int sum) const = 0;
    virtual OddsMark oddsMark(int sum) const = 0;
    virtual int hotWindow() const = 0;  // "热号统计标准:", a whole number of draws
};

// The context over the engine's own tables. Any table may be missing (null): its queries
// then find nothing.
class TablesScriptContext : public ScriptContext {
  public:
    explicit TablesScriptContext(const DrawHistory& history) : m_history(history) {}

    void setTable(ModeTableKind kind, const ModeTable* table);
    void setOddsSource(const OddsSource* odds) { m_odds = odds; }
    // The hot window is read at each use, so a changed setting counts at the next run.
    void setHotWindowSource(std::function<int()> source) { m_hotWindow = std::move(source); }

    int historyRowCount() const override;
    std::string issueText(int row) const override;
    std::string digitsText(int row) const override;
    std::string sumText(int row) const override;
    std::string betResultText(int row) const override;
    std::optional<ResultSet> predictionOf(ModeTableKind table,
                                          std::string_view name) const override;
    double currentOdds(int sum) const override;
    OddsMark oddsMark(int sum) const override;
    int hotWindow() const override { return m_hotWindow ? m_hotWindow() : 0; }

  private:
    bool exists(int row) const;

    const DrawHistory& m_history;
    const ModeTable* m_tables[3] = {nullptr, nullptr, nullptr};
    const OddsSource* m_odds = nullptr;
    std::function<int()> m_hotWindow;
};

}  // namespace brennix
