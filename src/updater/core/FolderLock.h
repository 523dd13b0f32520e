#pragma once
// One updater at a time per program folder: a lock file beside the programs, held with
// flock for as long as a run may change files. The lock ends with the process, so a
// Quillet that crashed leaves nothing to clean up.

#include <filesystem>
#include <memory>
#include <string>

namespace brennix::updater {

inline constexpr const char* kLockFile = "Quillet.lock";

class FolderLock {
  public:
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // The lock of `folder`, or nothing with the reason in `why` (UTF-8): another updater
    // holds it, or the lock file cannot be opened (a link in its place is not followed).
    static std::unique_ptr<FolderLock> take(const std::filesystem::path& folder, std::string& why);

  private:
    explicit FolderLock(int fd) : m_fd(fd) {}
    int m_fd;
};

}  // namespace brennix::updater
