#include "core/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace brennix {

bool writeAllBytes(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

namespace {

// The process's file-creation mask, read without changing it (umask() would change it for
// every thread for a moment).
mode_t currentUmask() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

// The mode a replaced file keeps, or what a new file gets.
mode_t modeFor(const std::filesystem::path& path) {
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) return old.st_mode & 07777;
    return 0644 & ~currentUmask();
}

}  // namespace

std::optional<std::string> readFileBytes(const std::filesystem::path& path, FileProblem* problem,
                                         std::uintmax_t limit) {
    auto fail = [problem](FileProblem why) -> std::optional<std::string> {
        if (problem) *problem = why;
        return std::nullopt;
    };
    if (problem) *problem = FileProblem::None;
    // Non-blocking, so that opening a pipe without a writer returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return fail(FileProblem::Missing);
        return fail(errno == EISDIR ? FileProblem::Folder : FileProblem::Unreadable);
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail(FileProblem::Unreadable);
    if (S_ISDIR(info.st_mode)) return fail(FileProblem::Folder);
    // Only regular files: a device or a pipe may never end, or block until a writer comes.
    if (!S_ISREG(info.st_mode)) return fail(FileProblem::Unreadable);
    if (static_cast<std::uintmax_t>(info.st_size) > limit) return fail(FileProblem::TooLarge);
    // The file may grow while it is read: read at most one byte more than the limit.
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(errno == EISDIR ? FileProblem::Folder : FileProblem::Unreadable);
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
        if (bytes.size() > limit) return fail(FileProblem::TooLarge);
    }
    return bytes;
}

std::string fileProblemText(FileProblem problem) {
    switch (problem) {
        case FileProblem::None:
            return {};
        case FileProblem::Missing:
            return "文件不存在";
        case FileProblem::Folder:
            return "这是一个文件夹，不是文件";
        case FileProblem::TooLarge:
            return "文件太大(超过" + std::to_string(kFileSizeLimit / 1024 / 1024) + "MB)";
        default:
            return "文件无法读取";
    }
}

bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes) {
    std::string temp = path.string() + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // O_EXCL under a fresh name
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, modeFor(path)) == 0 && writeAllBytes(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    std::error_code error;
    if (ok) std::filesystem::rename(temp, path, error);
    if (!ok || error) {
        std::filesystem::remove(temp, error);
        return false;
    }
    return true;
}

bool createFileExclusively(const std::filesystem::path& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = writeAllBytes(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        std::error_code error;
        std::filesystem::remove(path, error);
    }
    return ok;
}

}  // namespace brennix

namespace brennix {

bool appendDurably(const std::filesystem::path& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    bool ok = writeAllBytes(fd, bytes) && ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

}  // namespace brennix
