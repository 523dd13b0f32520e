#include "platform/Process.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace brennix::platform {
namespace {

// The parent's environment without a ready channel of its own, plus `extra`.
std::vector<std::string> childEnvironment(const std::string& extra) {
    const std::string prefix = std::string(kReadyFdVariable) + "=";
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e)
        if (std::strncmp(*e, prefix.c_str(), prefix.size()) != 0) env.emplace_back(*e);
    if (!extra.empty()) env.push_back(extra);
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& t : texts) out.push_back(t.data());
    out.push_back(nullptr);
    return out;
}

// Starts `program` with `args`; `keepFd` (when >= 0) stays open in the child and is named
// in its environment. -1 when the program could not be started.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, int keepFd) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = childEnvironment(
        keepFd >= 0 ? std::string(kReadyFdVariable) + "=" + std::to_string(keepFd) : "");
    auto argp = pointers(argv);
    auto envp = pointers(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 onto itself clears close-on-exec in the child only, so no other child of this
    // process inherits the channel.
    if (keepFd >= 0) posix_spawn_file_actions_adddup2(&actions, keepFd, keepFd);
    pid_t pid = 0;
    const int error =
        posix_spawnp(&pid, program.c_str(), &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// Waits for one byte on `fd` until the deadline: 1 byte, 0 end of channel, -1 time out.
int waitForByte(int fd, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return -1;
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return -1;
        char byte = 0;
        const ssize_t n = read(fd, &byte, 1);
        if (n < 0 && errno == EINTR) continue;
        return n > 0 ? 1 : 0;
    }
}

}  // namespace

StartResult startProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                         int readyWaitMs, pid_t* pidOut) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(readyWaitMs);
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) return StartResult::Failed;
    const pid_t pid = spawn(program.string(), args, channel[1]);
    close(channel[1]);  // the child holds the only write end now
    if (pidOut) *pidOut = pid;
    if (pid <= 0) {
        close(channel[0]);
        return StartResult::Failed;
    }
    const int answer = waitForByte(channel[0], deadline);
    close(channel[0]);
    if (answer > 0) return StartResult::Ready;
    if (answer < 0) return StartResult::Waiting;
    // The channel closed: reap the child if it has ended (a program that could not be
    // executed ends with 127 right away).
    waitpid(pid, nullptr, WNOHANG);
    return StartResult::Ended;
}

}  // namespace brennix::platform
