#include "core/Paths.h"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace brennix {
namespace {

std::optional<std::filesystem::path>& overrideDir() {
    static std::optional<std::filesystem::path> dir;
    return dir;
}

}  // namespace

std::filesystem::path executableDir() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error);
    return exe.parent_path();
}

std::filesystem::path programDir() {
    if (overrideDir()) return *overrideDir();
    if (const char* home = std::getenv("BRENNIX_HOME"); home && *home) return home;
    return executableDir();
}

void setProgramDir(const std::filesystem::path& dir) {
    if (dir.empty())
        overrideDir().reset();
    else
        overrideDir() = dir;
}

std::filesystem::path programFile(const std::string& utf8Name) {
    return programDir() / std::filesystem::u8path(utf8Name);
}

}  // namespace brennix
