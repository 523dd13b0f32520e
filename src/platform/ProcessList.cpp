// Finding the running copies of one program file.

#include "platform/Process.h"

#include <sys/stat.h>
#include <unistd.h>

namespace brennix::platform {

std::vector<pid_t> programProcesses(const std::filesystem::path& program) {
    std::vector<pid_t> found;
    struct stat wanted {};
    if (stat(program.c_str(), &wanted) != 0) return found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid == getpid()) continue;
        // stat follows the exe link to the file the process runs: same device and inode
        // means the same program file. Processes of other users cannot be read and are
        // not counted.
        struct stat running {};
        const std::string exe = entry.path().string() + "/exe";
        if (stat(exe.c_str(), &running) != 0) continue;
        if (running.st_dev == wanted.st_dev && running.st_ino == wanted.st_ino)
            found.push_back(pid);
    }
    return found;
}

bool isProgramRunning(const std::filesystem::path& program) {
    return !programProcesses(program).empty();
}

std::filesystem::path executableDir() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error);
    return exe.parent_path();
}

}  // namespace brennix::platform
