// brennix-cli check FILE: the syntax checker's verdict on one script file.

#include "cli/Commands.h"
#include "cli/TablePrinter.h"
#include "core/FileIo.h"
#include "core/Text.h"
#include "script/ScriptChecker.h"

#include <iostream>

namespace brennix::cli {

// Exactly one positional FILE is required. The bytes are converted from GBK to UTF-8 before
// checking, and the exit code is 0 whatever verdict the checker prints.
int runCheck(const Arguments& args) {
    if (!args.ok()) return usageError(args.error());
    if (args.positional().size() != 1) return usageError("check needs exactly one FILE");
    const std::string& file = args.positional().front();
    FileProblem problem = FileProblem::None;
    const auto bytes = readFileBytes(std::filesystem::u8path(file), &problem);
    if (!bytes) return usageError(cannotRead("script file", file, problem));
    std::cout << printableCell(checkScript(gbkToUtf8(*bytes), file).message) << '\n';
    return 0;
}

}  // namespace brennix::cli
