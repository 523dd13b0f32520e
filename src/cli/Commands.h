#pragma once
// The commands of brennix-cli. Each returns the exit code: 0 done, 2 unusable arguments
// (after one line on standard error).

#include "cli/Arguments.h"
#include "core/FileIo.h"

#include <iostream>

namespace brennix::cli {

inline constexpr int kUsageError = 2;

int usageError(const std::string& message);
// "cannot read WHAT PATH: REASON", the message for a file that could not be read.
std::string cannotRead(const std::string& what, const std::string& path, FileProblem problem);

// The program folder a command works on: --dir, or else the folder every program of this
// install uses (BRENNIX_HOME, the folder beside the executable or the user's data folder).
std::string programDirOption(const Arguments& args);

int runTables(const Arguments& args);
int runCheck(const Arguments& args);          // check FILE
int runEval(const Arguments& args);           // eval FORMULA
int runScriptCommand(const Arguments& args);  // script --history H --dir PROGDIR NAME
int runSearch(const Arguments& args);         // search --history H --n N --m M --category K
int runPlay(const Arguments& args);           // play --dir PROGDIR [--rounds N] [--fast] [--auto]
int runBacktest(const Arguments& args);       // backtest --history H --dir PROGDIR
int runJournal(const Arguments& args);        // journal [--dir DIR] [--game ID] [--since DAY]
int runSweep(const Arguments& args);          // sweep --history H --dir PROGDIR --grid K=V1,V2

}  // namespace brennix::cli
