// brennix-cli script --history H --dir PROGDIR [--game ID] NAME: loads the history the way
// a login does (modes, scripts and the advanced check run on it), then runs the script
// NAME of PROGDIR/Script and prints its result text: 28 fields, each "压" or empty, each
// followed by ",".

#include "cli/Commands.h"
#include "cli/HeadlessSession.h"

#include <iostream>

namespace brennix::cli {

int runScriptCommand(const Arguments& args) {
    if (!args.ok()) return usageError(args.error());
    auto history = args.value("history");
    auto dir = args.value("dir");
    if (!history || !dir || args.positional().size() != 1)
        return usageError("script needs --history H, --dir PROGDIR and one script NAME");
    HeadlessSession session(*dir, args.value("game").value_or("qz28"));
    std::string error;
    if (!session.loadHistoryFile(*history, error)) return usageError(error);
    std::cout << session.engine().scriptEngine().runScript(args.positional().front()) << '\n';
    return 0;
}

}  // namespace brennix::cli
