#pragma once
// A settings sweep: the backtest of every combination of a few settings' values, ranked by
// profit. This part only describes the grid and ranks the results; the hosts (the CLI and
// the window) run the replays on their own workers, each on an engine of its own.

#include "engine/Backtest.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brennix {

class Engine;

// One swept key of section "setting" and the values it takes, in the order given.
struct SweepKey {
    std::string key;
    std::vector<std::string> values;
};

inline constexpr long long kMaxSweepCombinations = 10'000;

// The keys a sweep takes with their captions, those that matter most first.
std::vector<std::pair<std::string, std::string>> sweepableKeys();
// "KEY=V1,V2,..." into a key and its values; false with a message naming the bad key or
// value. Keys are those of section "setting" a backtest uses; tick lists cannot be swept.
bool parseSweepKey(std::string_view text, SweepKey& out, std::string& error);
// A key that appears twice or more combinations than kMaxSweepCombinations are refused.
bool checkSweepGrid(const std::vector<SweepKey>& grid, std::string& error);
// Whether a key may be swept and a value is one it takes; false with a message naming it.
bool checkSweepValue(const std::string& key, const std::string& value, std::string& error);

long long sweepCombinations(const std::vector<SweepKey>& grid);
using SweepCombination = std::vector<std::pair<std::string, std::string>>;

// Combination `index` (0-based, grid order: the first key changes slowest) as KEY=VALUE
// pairs in the grid's key order.
SweepCombination sweepCombination(const std::vector<SweepKey>& grid, long long index);
// Gives a replay engine the combination's values, as config.ini holding them would: in its
// settings and for the keys read at the moment of use.
void applySweepCombination(Engine& engine, const SweepCombination& combination);

struct SweepRow {
    long long index = 0;  // the combination's place in grid order
    BacktestSummary summary;
};

// Highest profit first; equal profits keep grid order.
void rankSweepRows(std::vector<SweepRow>& rows);
// The header line: the grid keys, then the summary columns, TAB-separated.
std::string sweepHeader(const std::vector<SweepKey>& grid);
// One row: the combination's values, then its summary as backtest prints it.
std::string sweepLine(const std::vector<SweepKey>& grid, const SweepRow& row);

}  // namespace brennix
