#include "updater/core/ProgramInstall.h"

#include "core/Text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brennix::updater {
namespace fs = std::filesystem;
namespace {

// A new file beside the target, removed again unless it was renamed over the target.
class TempFile {
  public:
    explicit TempFile(const fs::path& target) : m_name(target.string() + ".part-XXXXXX") {
        // mkostemp opens with O_CREAT|O_EXCL under a name no one chose: a file or a link
        // placed beside the program beforehand is neither followed nor overwritten.
        m_fd = ::mkostemp(m_name.data(), O_CLOEXEC | O_NOFOLLOW);
        m_created = m_fd >= 0;
    }
    ~TempFile() {
        if (m_fd >= 0) ::close(m_fd);
        if (m_created && !m_renamed) ::unlink(m_name.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool opened() const { return m_fd >= 0; }

    bool write(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t n = ::write(m_fd, data, size);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            data += n;
            size -= static_cast<std::size_t>(n);
        }
        return true;
    }

    // Gives the file its mode, flushes it, closes it and renames it over `target`; then
    // flushes the folder, so that the rename survives a crash too. The reason on failure.
    std::string replace(const fs::path& target) {
        if (::fchmod(m_fd, modeFor(target)) != 0 || ::fsync(m_fd) != 0)
            return "无法写入临时文件";
        const int fd = m_fd;
        m_fd = -1;
        if (::close(fd) != 0) return "无法写入临时文件";
        if (::rename(m_name.c_str(), target.c_str()) != 0)
            return std::string("无法替换文件（") + std::strerror(errno) + "）";
        m_renamed = true;
        syncFolder(target.parent_path());
        return {};
    }

  private:
    // The old file's mode with the owner's execute bit, or rwxr-xr-x for a first install.
    static mode_t modeFor(const fs::path& target) {
        struct stat old {};
        if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
            return (old.st_mode & 07777) | S_IXUSR;
        return 0755;
    }

    static void syncFolder(const fs::path& folder) {
        const int fd = ::open(folder.empty() ? "." : folder.c_str(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return;
        ::fsync(fd);
        ::close(fd);
    }

    std::string m_name;
    int m_fd = -1;
    bool m_created = false, m_renamed = false;
};

}  // namespace

bool signatureMatches(const SignedFile& file, const Sha256& digest) {
    return signatureValid(releaseStatement(file.serverPath, file.version, digest), file.signature,
                          file.key);
}

std::string tooLargeText(std::uint64_t maxBytes) {
    return "文件超过" + std::to_string(maxBytes >> 20) + "MB，已停止下载";
}

InstallResult installProgram(UpdateNet& net, const std::string& url, const fs::path& target,
                             const SignedFile& expected, std::uint64_t maxBytes,
                             UpdateObserver& observer) {
    InstallResult result;
    TempFile temp(target);
    if (!temp.opened()) {
        result.why = "无法写入临时文件";
        return result;
    }
    Sha256Stream hash;
    std::uint64_t written = 0;
    std::string stopped;  // why the sink ended the transfer
    const auto sink = [&](const char* data, std::size_t size) {
        if (observer.cancelled()) stopped = "更新已取消";
        else if (result.total > maxBytes || size > maxBytes - written) stopped = tooLargeText(maxBytes);
        else if (!temp.write(data, size)) stopped = "无法写入临时文件";
        if (!stopped.empty()) return false;
        hash.add(data, size);
        written += size;
        return true;
    };
    const auto progress = [&](std::uint64_t done, std::uint64_t total) {
        result.done = done;
        result.total = total;
        observer.downloadProgress(done, total);
    };
    const HttpResponse response = net.download(url, sink, progress);
    if (!stopped.empty()) {
        result.why = stopped;
    } else if (!answered(response)) {
        result.why = "下载失败（" +
                     (response.failed() ? printableText(response.error)
                                        : "HTTP " + std::to_string(response.status)) +
                     "）";
    } else if (!signatureMatches(expected, hash.finish())) {
        // The hash is of the bytes written to the file, not of a second read of a path.
        result.why = "签名无效（文件、路径或版本不符）";
    } else {
        result.why = temp.replace(target);
    }
    result.replaced = result.why.empty();
    return result;
}

}  // namespace brennix::updater
