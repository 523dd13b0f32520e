/*
 * Holds the error helpers that runTables and main call, and the tables command. usageError writes
 * one line to standard error and gives the usage exit code. cannotRead words a file problem as a
 * message. runTables loads a history into a headless session, then prints each engine table, the
 * recorded log and the odds section to standard output.
 */
#include "cli/Commands.h"
#include "cli/HeadlessSession.h"
#include "cli/OddsSection.h"
#include "cli/TablePrinter.h"
#include "core/Text.h"
#include "engine/OutsideFeatures.h"

#include <filesystem>
#include <iostream>

namespace brennix::cli {

int usageError(const std::string& message) {
    std::cerr << "brennix-cli: " << printableText(message) << "\n";  // may quote a file
    return kUsageError;
}

std::string cannotRead(const std::string& what, const std::string& path, FileProblem problem) {
    std::string reason;
    switch (problem) {
        case FileProblem::Missing:
            reason = "no such file";
            break;
        case FileProblem::Folder:
            reason = "it is a folder, not a file";
            break;
        case FileProblem::TooLarge:
            // The byte limit is divided twice by 1024 and truncated to whole MB, so a limit of 1.5
            // MiB would read "1 MB".
            reason = "it is larger than " + std::to_string(kFileSizeLimit / 1024 / 1024) + " MB";
            break;
        // Any other problem, None included, gets the generic reason.
        default:
            reason = "it cannot be read";
            break;
    }
    return "cannot read " + what + " " + path + ": " + reason;
}

int runTables(const Arguments& args) {
    if (!args.ok()) return usageError(args.error());
    auto history = args.value("history");
    if (!history) return usageError("tables needs --history H");
    HeadlessSession session(programDirOption(args), args.value("game").value_or("qz28"));
    // A non-empty problem means the session could not be set up, so nothing is loaded or printed.
    if (!session.problem().empty()) return usageError(session.problem());
    // Recording starts before the history is loaded, so the messages the load logs can appear
    // under "# log".
    session.recordLog();
    // The random removal modes repeat their picks with a fixed seed.
    if (auto seed = args.value("seed"))
        session.engine().random().setFixedSeed(static_cast<uint64_t>(readWhole(*seed)));
    std::string error;
    if (!session.loadHistoryFile(*history, error)) return usageError(error);
    // --append loads a second file after the first. A failure in either stops before any table is
    // printed, so output is all or nothing.
    if (auto more = args.value("append")) {
        if (!session.appendHistoryFile(*more, error)) return usageError(error);
    }
    Engine& engine = session.engine();
    // The sections always come in this order, each starting with its own "# name" line.
    printTable(std::cout, "system", engine.systemModes());
    printTable(std::cout, "removal", engine.removalModes());
    printTable(std::cout, "scripts", engine.scriptTable());
    printTable(std::cout, "advanced", engine.advancedCheck());
    printTable(std::cout, "history", engine.history());
    std::cout << "# log\n";
    for (const auto& line : session.recordedLog())
        std::cout << line.colour << '\t' << printableCell(line.text) << '\n';
    printOddsSection(std::cout, engine.outside().oddsGrid());
    return 0;
}

}  // namespace brennix::cli
