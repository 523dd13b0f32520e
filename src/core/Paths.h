#pragma once
// "Beside the program": every file the program keeps (settings, scripts, history, tables)
// is resolved here. One rule serves every program:
//   1. BRENNIX_HOME, when set;
//   2. the folder of the executable, when it holds the shipped default settings and is
//      writable (the build tree, an unpacked archive);
//   3. otherwise the user's data folder $XDG_DATA_HOME/brennix (~/.local/share/brennix),
//      created on first use and filled from the shipped files of the install
//      (../share/brennix beside the executable's folder).

#include <filesystem>
#include <functional>
#include <string>

namespace brennix {

// The program directory (the rule above, or the override of setProgramDir).
std::filesystem::path programDir();

// The folder of the running executable, whatever the program directory is.
std::filesystem::path executableDir();

// Overrides the program directory for this process (the CLI's --dir, tests); an empty
// path removes the override again.
void setProgramDir(const std::filesystem::path& dir);

// A file or folder beside the program, e.g. programFile("config.ini").
std::filesystem::path programFile(const std::string& utf8Name);

// The shipped files of an installed program whose executable lies in `executableDir`
// (bin/../share/brennix).
std::filesystem::path sharedFilesDir(const std::filesystem::path& executableDir);

// The rule above for an executable in `executableDir` and the environment `environment`
// (a name gives its value, nullptr when unset). Creates and fills the user's data folder
// when that is the answer and it does not exist yet.
using Environment = std::function<const char*(const char*)>;
std::filesystem::path resolveProgramDir(const std::filesystem::path& executableDir,
                                        const Environment& environment);

}  // namespace brennix
