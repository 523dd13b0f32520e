#pragma once
// Process services: find a running program by name, start a program and wait until it
// is ready, open a file with the desktop's default editor.

#include <filesystem>
#include <string>
#include <vector>

namespace brennix::platform {

// True when a process whose executable name equals `name` runs (compared without
// regard to case; a trailing ".exe" on either side is ignored).
bool isProcessRunning(const std::string& name);

// Starts the program detached; waits at most `readyWaitMs` for it to settle. False when
// it could not be started.
bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                  int readyWaitMs = 1000);

// Opens the file in the user's editor (xdg-open, or $VISUAL / $EDITOR). False on failure.
bool openInEditor(const std::filesystem::path& file);

}  // namespace brennix::platform
