#include "core/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <functional>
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

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Opens a regular file for reading, or sets `why`. Non-blocking, so that opening a pipe
// without a writer returns at once; only regular files, as a device or a pipe may never
// end, or block until a writer comes.
bool openRegular(const std::filesystem::path& path, Descriptor& file, struct stat& info,
                 FileProblem& why) {
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file.fd < 0) {
        why = errno == ENOENT || errno == ENOTDIR ? FileProblem::Missing
              : errno == EISDIR                   ? FileProblem::Folder
                                                  : FileProblem::Unreadable;
        return false;
    }
    if (::fstat(file.fd, &info) != 0) {
        why = FileProblem::Unreadable;
        return false;
    }
    if (S_ISDIR(info.st_mode)) why = FileProblem::Folder;
    else if (!S_ISREG(info.st_mode)) why = FileProblem::Unreadable;
    return why == FileProblem::None;
}

// Reads the descriptor to its end (or until `piece` says stop) in pieces of 64 KiB.
bool readPieces(int fd, const std::function<bool(std::string_view)>& piece, FileProblem& why) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = errno == EISDIR ? FileProblem::Folder : FileProblem::Unreadable;
            return false;
        }
        if (n == 0 || !piece(std::string_view(buffer, static_cast<std::size_t>(n)))) return true;
    }
}

}  // namespace

std::optional<std::string> readFileBytes(const std::filesystem::path& path, FileProblem* problem,
                                         std::uintmax_t limit) {
    FileProblem why = FileProblem::None;
    Descriptor file;
    struct stat info {};
    std::string bytes;
    if (openRegular(path, file, info, why) && static_cast<std::uintmax_t>(info.st_size) > limit)
        why = FileProblem::TooLarge;
    // The file may grow while it is read: read at most one piece beyond the limit.
    if (why == FileProblem::None)
        readPieces(file.fd, [&](std::string_view piece) {
            bytes.append(piece);
            if (bytes.size() > limit) why = FileProblem::TooLarge;
            return why == FileProblem::None;
        }, why);
    if (problem) *problem = why;
    if (why != FileProblem::None) return std::nullopt;
    return bytes;
}

bool readFilePieces(const std::filesystem::path& path,
                    const std::function<bool(std::string_view)>& piece, FileProblem* problem) {
    FileProblem why = FileProblem::None;
    Descriptor file;
    struct stat info {};
    if (openRegular(path, file, info, why)) readPieces(file.fd, piece, why);
    if (problem) *problem = why;
    return why == FileProblem::None;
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
