#include "core/Paths.h"

#include "core/DefaultConfig.h"

#include <cstdlib>
#include <optional>
#include <system_error>
#include <unistd.h>

namespace brennix {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path>& overrideDir() {
    static std::optional<fs::path> dir;
    return dir;
}

// A value of the environment, empty when unset.
std::string variable(const Environment& environment, const char* name) {
    const char* value = environment(name);
    return value ? value : "";
}

// The build tree and an unpacked archive keep their files beside the executable.
bool keepsFilesBesideItself(const fs::path& dir) {
    std::error_code error;
    return fs::is_regular_file(dir / kDefaultConfigName, error) &&
           ::access(dir.c_str(), W_OK) == 0;
}

// $XDG_DATA_HOME/brennix, or ~/.local/share/brennix; empty when neither is known. A
// relative XDG_DATA_HOME is ignored, as the desktop's rules say.
fs::path userDataDir(const Environment& environment) {
    const fs::path xdg = variable(environment, "XDG_DATA_HOME");
    if (xdg.is_absolute()) return xdg / "brennix";
    const fs::path home = variable(environment, "HOME");
    if (home.is_absolute()) return home / ".local" / "share" / "brennix";
    return {};
}

// Created here, the folder gets a copy of the shipped files; an existing folder is the
// user's and is left as it is.
void prepareUserDataDir(const fs::path& dir, const fs::path& shipped) {
    std::error_code error;
    if (fs::exists(dir, error)) return;
    fs::create_directories(dir.parent_path(), error);
    if (!fs::create_directory(dir, error)) return;  // another start made it first
    if (fs::is_directory(shipped, error))
        fs::copy(shipped, dir, fs::copy_options::recursive | fs::copy_options::skip_existing,
                 error);
}

}  // namespace

std::filesystem::path executableDir() {
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error);
    return exe.parent_path();
}

std::filesystem::path sharedFilesDir(const std::filesystem::path& executableDir) {
    return executableDir.parent_path() / "share" / "brennix";
}

std::filesystem::path resolveProgramDir(const std::filesystem::path& executableDir,
                                        const Environment& environment) {
    if (const std::string home = variable(environment, "BRENNIX_HOME"); !home.empty())
        return home;
    if (keepsFilesBesideItself(executableDir)) return executableDir;
    const fs::path data = userDataDir(environment);
    if (data.empty()) return executableDir;
    prepareUserDataDir(data, sharedFilesDir(executableDir));
    return data;
}

std::filesystem::path programDir() {
    if (overrideDir()) return *overrideDir();
    return resolveProgramDir(executableDir(), [](const char* name) { return std::getenv(name); });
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
