#pragma once
// Process services: find a running program by name, start a program and wait until it
// is ready.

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

}  // namespace brennix::platform
