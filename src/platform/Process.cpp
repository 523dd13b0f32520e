/*
 * Implements the process services with /proc and posix_spawnp. A name lookup reads the comm file
 * of each numeric /proc entry and compares it after lowercasing and dropping ".exe". A start
 * spawns the program, then polls waitpid until readyWaitMs has passed; an exit within that time
 * counts as success only with status 0.
 */
#include "platform/Process.h"

#include <chrono>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace brennix::platform {
namespace {

// Only ASCII letters are lowered, before the suffix check, so ".EXE" is stripped too. A bare
// ".exe" stays, since something must come before it.
std::string lowerWithoutExe(std::string name) {
    for (auto& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
        name.resize(name.size() - 4);
    return name;
}

pid_t spawn(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The program name doubles as argv[0], and posix_spawnp searches the PATH when it has no
    // slash.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

}  // namespace

bool isProcessRunning(const std::string& name) {
    const std::string wanted = lowerWithoutExe(name);
    std::error_code error;
    // If /proc cannot be read, the iterator is empty and the answer is false.
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream comm(entry.path() / "comm");
        std::string command;
        // The kernel keeps comm to 15 characters, so a longer name never matches.
        if (std::getline(comm, command) && lowerWithoutExe(command) == wanted) return true;
    }
    return false;
}

bool startProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                  int readyWaitMs) {
    pid_t pid = spawn(program.string(), args);
    if (pid <= 0) return false;
    // A program that exits at once failed to start; otherwise give it time to settle.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readyWaitMs);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Polls every 20 ms. A program still running at the deadline counts as started and is not
        // waited for again.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace brennix::platform
