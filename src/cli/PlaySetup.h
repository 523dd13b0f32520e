#pragma once
// What play and backtest set up alike: settings from config.ini, --set and the demo
// settings; the ticked lists from --aux and --method; the trace lines of bets and
// multiplier moves; the simulated clock's text.

#include "cli/Arguments.h"
#include "engine/Engine.h"

#include <string>
#include <vector>

namespace brennix::cli {

bool applySettings(Engine& engine, const Arguments& args, std::string& error);
bool applyBettingOptions(Engine& engine, const Arguments& args, std::string& error);
std::vector<Subscription> traceBetting(Engine& engine);
std::string clockText(long long seconds);

}  // namespace brennix::cli
