// The child's side of the ready handshake of startProgram.

#include "platform/Process.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brennix::platform {
namespace {

int& channelFd() {
    static int fd = -1;
    return fd;
}

bool taken = false;

// The descriptor named in the environment, when it is an open pipe; -1 otherwise.
int readyFdFromEnvironment() {
    const char* text = std::getenv(kReadyFdVariable);
    if (!text || !*text) return -1;
    char* end = nullptr;
    const long fd = std::strtol(text, &end, 10);
    if (*end != '\0' || fd < 3 || fd > 1 << 20) return -1;
    struct stat info {};
    if (fstat(static_cast<int>(fd), &info) != 0 || !S_ISFIFO(info.st_mode)) return -1;
    return static_cast<int>(fd);
}

}  // namespace

void takeReadyChannel() {
    if (taken) return;
    taken = true;
    channelFd() = readyFdFromEnvironment();
    unsetenv(kReadyFdVariable);
    if (channelFd() >= 0) fcntl(channelFd(), F_SETFD, FD_CLOEXEC);
}

void signalReady() {
    takeReadyChannel();
    int& fd = channelFd();
    if (fd < 0) return;
    const char byte = 'R';
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    close(fd);
    fd = -1;
}

}  // namespace brennix::platform
