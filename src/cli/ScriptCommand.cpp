// brennix-cli script --history H [--dir PROGDIR] [--game ID] NAME: loads the history the way
// a login does (modes, scripts and the advanced check run on it), then runs the script
// NAME of PROGDIR/Script and prints its result text: 28 fields, each "压" or empty, each
// followed by ",".

#include "cli/Commands.h"
#include "cli/HeadlessSession.h"
#include "script/ScriptStore.h"

#include <iostream>

namespace brennix::cli {

int runScriptCommand(const Arguments& args) {
    if (!args.ok()) return usageError(args.error());
    auto history = args.value("history");
    if (!history || args.positional().size() != 1)
        return usageError("script needs --history H and one script NAME");
    const std::string& name = args.positional().front();
    if (auto refused = ScriptStore::refusal(name))
        return usageError("script name refused: " + *refused);
    HeadlessSession session(programDirOption(args), args.value("game").value_or("qz28"));
    if (!session.problem().empty()) return usageError(session.problem());
    // A missing script selects nothing; one that is there but cannot be read is an error.
    const auto path = session.engine().scriptStore().pathOf(name);
    FileProblem problem = FileProblem::None;
    if (!readFileBytes(*path, &problem) && problem != FileProblem::Missing)
        return usageError(cannotRead("script file", path->string(), problem));
    std::string error;
    if (!session.loadHistoryFile(*history, error)) return usageError(error);
    std::cout << session.engine().scriptEngine().runScript(name) << '\n';
    return 0;
}

}  // namespace brennix::cli
