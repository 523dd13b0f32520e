#pragma once
// Running this build's brennix-cli: to the end with its output captured, or in the
// background to be killed; and its output cut into "# name" sections.

#include "support/TempDir.h"

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace brennix::test {

struct CliRun {
    std::string out, err;
    int exitCode = -1;  // -1: the program could not be started or did not exit normally
};

inline std::string cliProgram() { return std::string(BRENNIX_BIN_DIR) + "/brennix-cli"; }

// Runs `brennix-cli <arguments> <redirect>` through the shell and gives its standard output
// and exit code. `redirect` says where standard error goes ("2>&1", "2>/dev/null", ...).
inline CliRun runCli(const std::string& arguments, const std::string& redirect = "2>/dev/null") {
    const std::string command = cliProgram() + " " + arguments + " " + redirect;
    CliRun result;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// As runCli, with standard error mixed into the output.
inline CliRun runCliMerged(const std::string& arguments) { return runCli(arguments, "2>&1"); }

// As runCli, with standard error collected through `errFile` into `err`.
inline CliRun runCliCapturingErrors(const std::string& arguments,
                                    const std::filesystem::path& errFile) {
    CliRun result = runCli(arguments, "2>'" + errFile.string() + "'");
    result.err = readBytes(errFile);
    return result;
}

// Starts `words[0]` with the other words as its arguments (no shell), its output and errors
// going nowhere; the process id, or -1 when it could not start.
inline pid_t spawnQuietly(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The lines of section "# name" (up to the next "# " line).
inline std::vector<std::string> section(const std::string& output, const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# ", 0) == 0) {
            inside = line == "# " + name;
            continue;
        }
        if (inside) lines.push_back(line);
    }
    return lines;
}

// How often `piece` occurs in `text`.
inline int occurrences(const std::string& text, const std::string& piece) {
    int found = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++found;
    return found;
}

}  // namespace brennix::test
