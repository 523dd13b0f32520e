#pragma once
// The default settings shipped beside the program as "config.default.ini": a program folder
// without config.ini gets a copy, so a new user starts with a running test countdown and
// sensible betting values. A user's config.ini is never replaced, and the build's copy of
// the shipped files never touches it, as the shipped file has a name of its own.

#include <filesystem>

namespace brennix {

inline constexpr const char* kDefaultConfigName = "config.default.ini";

enum class DefaultConfig {
    Present,     // the folder has a config.ini (or something else of that name): left alone
    Installed,   // the default settings were copied to config.ini
    NoTemplate,  // no readable config.default.ini was found
    Failed       // the copy could not be written
};

// Where the default settings are looked for: beside the program folder's own files first,
// then beside the running executable (BRENNIX_HOME and --dir name other folders), then
// among the shipped files of an install (../share/brennix).
std::filesystem::path defaultConfigFile(const std::filesystem::path& programDir);

// Copies the default settings to programDir/config.ini when there is none.
DefaultConfig installDefaultConfig(const std::filesystem::path& programDir);
// The same with the template given (tests, other installs).
DefaultConfig installDefaultConfig(const std::filesystem::path& programDir,
                                   const std::filesystem::path& templateFile);

}  // namespace brennix
