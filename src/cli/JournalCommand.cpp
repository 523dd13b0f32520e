// brennix-cli journal: the figures over the bet journal's rows, as key=value lines.

#include "betting/JournalReport.h"
#include "cli/Commands.h"
#include "core/Paths.h"

#include <filesystem>
#include <iostream>
#include <string>

namespace brennix::cli {

// Options are checked before anything is read; any bare word is refused, since the command reads
// only --dir, --game and --since.
int runJournal(const Arguments& args) {
    if (!args.ok()) return usageError(args.error());
    if (!args.positional().empty()) return usageError("journal takes no words, only options");
    // Without --dir the journal is looked for in the program's own folder.
    const std::filesystem::path dir = args.value("dir").value_or(programDir().string());
    const std::string game = args.value("game").value_or("");
    const std::string since = args.value("since").value_or("");
    // An empty --since sets no lower bound; a given one must pass isDayText before the file is
    // opened.
    if (!since.empty() && !isDayText(since))
        return usageError("--since needs a day as YYYY-MM-DD, not \"" + since + "\"");
    const std::filesystem::path file = dir / kJournalFileName;
    // One pass, row by row: the memory is that of one row, whatever the journal's length.
    FiguresTally tally;
    // Called for each row read; only the rows that rowSelected accepts for the game and since
    // values reach the tally.
    const auto rows = [&](const SettledBet& row) {
        if (rowSelected(row, game, since)) tally.add(row);
    };
    // A row that is not a whole bet row is only reported on standard error with its line number;
    // the read carries on.
    const auto skipped = [&](long long line) {
        std::cerr << "brennix-cli: " << file.string() << " line " << line
                  << ": not a whole bet row, skipped\n";
    };
    FileProblem problem = FileProblem::None;
    const JournalRead read = readJournal(file, rows, skipped, &problem);
    // An unreadable file becomes a usage error, worded by cannotRead from the FileProblem that
    // readJournal filled in.
    if (read == JournalRead::Unreadable)
        return usageError(cannotRead("the bet journal", file.string(), problem));
    // A file whose first line is not kJournalHeader is refused rather than read as rows.
    if (read == JournalRead::Foreign)
        return usageError(file.string() + " is not a bet journal: its first line is not \"" +
                          kJournalHeader + "\"");
    // Any other read result prints the tally's figures to standard output and exits with 0.
    std::cout << figuresText(tally.figures());
    return 0;
}

}  // namespace brennix::cli
