#pragma once
// Process services: start a program and wait for its ready handshake, and find the running
// copies of a program file.
//
// The ready handshake: startProgram hands the child the write end of a pipe and names it in
// the environment variable BRENNIX_READY_FD; the child writes one byte once its event loop
// runs (signalReady). No other program can take part by chance, and a child that ends
// closes the pipe, which releases the starter at once.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace brennix::platform {

inline constexpr const char* kReadyFdVariable = "BRENNIX_READY_FD";

// What became of a program that startProgram started.
enum class StartResult {
    Ready,    // it reported that its event loop runs
    Waiting,  // it still runs but had not reported when the wait ran out
    Ended,    // it ended (or closed the channel) without reporting
    Failed,   // it could not be started
};

// Starts the program without waiting for it to end, then waits until it reports ready or
// ends, at most `readyWaitMs`. `pid`, when given, receives the child's process id.
StartResult startProgram(const std::filesystem::path& program,
                         const std::vector<std::string>& args = {}, int readyWaitMs = 1000,
                         pid_t* pid = nullptr);

// Takes over the ready channel that a starter passed in the environment, so that programs
// this one starts do not inherit it. Call early in main; signalReady calls it too.
void takeReadyChannel();

// Tells the starter that this program now waits for input. Does nothing when no starter
// waits, or when it was already said.
void signalReady();

// The processes (other than this one) running the program file `program`: the same file
// on disk, found through /proc/PID/exe, not merely a process of the same name.
std::vector<pid_t> programProcesses(const std::filesystem::path& program);
bool isProgramRunning(const std::filesystem::path& program);

// The folder of this process's executable file.
std::filesystem::path executableDir();

}  // namespace brennix::platform
