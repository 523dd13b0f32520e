#include "core/DefaultConfig.h"

#include "core/FileIo.h"
#include "core/Paths.h"

#include <system_error>

namespace brennix {

std::filesystem::path defaultConfigFile(const std::filesystem::path& programDir) {
    std::error_code error;
    const auto own = programDir / kDefaultConfigName;
    if (std::filesystem::is_regular_file(own, error)) return own;
    const auto beside = executableDir() / kDefaultConfigName;
    if (std::filesystem::is_regular_file(beside, error)) return beside;
    return sharedFilesDir(executableDir()) / kDefaultConfigName;
}

DefaultConfig installDefaultConfig(const std::filesystem::path& programDir) {
    return installDefaultConfig(programDir, defaultConfigFile(programDir));
}

DefaultConfig installDefaultConfig(const std::filesystem::path& programDir,
                                   const std::filesystem::path& templateFile) {
    const auto target = programDir / "config.ini";
    std::error_code error;
    // symlink_status: a dangling link or a folder of that name is the user's too.
    if (std::filesystem::symlink_status(target, error).type() !=
        std::filesystem::file_type::not_found)
        return DefaultConfig::Present;
    const auto bytes = readFileBytes(templateFile);
    if (!bytes) return DefaultConfig::NoTemplate;
    if (createFileExclusively(target, *bytes)) return DefaultConfig::Installed;
    // Taken in the meantime by another start: that file is the one to keep.
    return std::filesystem::symlink_status(target, error).type() !=
                   std::filesystem::file_type::not_found
               ? DefaultConfig::Present
               : DefaultConfig::Failed;
}

}  // namespace brennix
