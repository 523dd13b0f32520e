/*
 * Takes the folder's exclusive lock: it opens or creates the lock file without following a link,
 * tries a non-blocking exclusive flock, and gives the descriptor to a FolderLock whose destructor
 * closes it.
 */
#include "updater/core/FolderLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace brennix::updater {

FolderLock::~FolderLock() { ::close(m_fd); }  // closing releases the lock

std::unique_ptr<FolderLock> FolderLock::take(const std::filesystem::path& folder,
                                             std::string& why) {
    const auto file = folder / kLockFile;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        why = "无法打开锁文件 " + file.string();
        return nullptr;
    }
    int locked;
    do {
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // EWOULDBLOCK means another descriptor holds the lock.
        why = errno == EWOULDBLOCK ? "另一个 Quillet 正在更新" : "无法锁定 " + file.string();
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FolderLock>(new FolderLock(fd));
}

}  // namespace brennix::updater
