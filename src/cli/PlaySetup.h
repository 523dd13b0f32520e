#pragma once
// What play and backtest set up alike: settings from config.ini, --set and the demo
// settings; the ticked lists from --aux and --method; the trace lines of bets and
// multiplier moves; the simulated clock's text.

#include "cli/Arguments.h"
#include "engine/Engine.h"

#include <ostream>
#include <string>
#include <vector>

namespace brennix::cli {

bool applySettings(Engine& engine, const Arguments& args, std::string& error);
// The settings of `sets` ("KEY=VALUE" each); the demo-settings line goes to `notice` if set.
bool applySettingList(Engine& engine, const std::vector<std::string>& sets, std::string& error,
                      std::ostream* notice);
bool applyBettingOptions(Engine& engine, const Arguments& args, std::string& error);
std::vector<Subscription> traceBetting(Engine& engine);
std::string clockText(long long seconds);

}  // namespace brennix::cli
