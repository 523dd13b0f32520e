#pragma once
// Helpers of the command-line tests: run this build's brennix-cli and capture what it
// prints, and cut its output into "# name" sections.

#include "TempDir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace brennix::clitest {

struct CliRun {
    std::string out, err;
    int exitCode = -1;  // -1: the program could not be started or did not exit normally
};

// Runs `brennix-cli <arguments> <redirect>` through the shell and gives its standard output
// and exit code. `redirect` says where standard error goes ("2>&1", "2>/dev/null", ...).
inline CliRun runCli(const std::string& arguments, const std::string& redirect = "2>/dev/null") {
    const std::string command =
        std::string(BRENNIX_BIN_DIR) + "/brennix-cli " + arguments + " " + redirect;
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

inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// As runCli, with standard error collected through `errFile` into `err`.
inline CliRun runCliCapturingErrors(const std::string& arguments,
                                    const std::filesystem::path& errFile) {
    CliRun result = runCli(arguments, "2>'" + errFile.string() + "'");
    result.err = fileText(errFile);
    return result;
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

using TempDir = test::TempDir;

}  // namespace brennix::clitest
