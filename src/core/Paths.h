#pragma once
// "Beside the program": every file the program keeps next to itself is resolved here.

#include <filesystem>
#include <string>

namespace brennix {

// The program directory: the folder of the running executable, unless the environment
// variable BRENNIX_HOME names another folder (for installs whose folder is not writable).
std::filesystem::path programDir();

// The folder of the running executable, whatever the program directory is.
std::filesystem::path executableDir();

// Overrides the program directory for this process (the CLI's --dir, tests); an empty
// path removes the override again.
void setProgramDir(const std::filesystem::path& dir);

// A file or folder beside the program, e.g. programFile("config.ini").
std::filesystem::path programFile(const std::string& utf8Name);

}  // namespace brennix
