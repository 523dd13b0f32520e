#pragma once
// One run of the updater: compare the installed version with the published one and, when
// they differ, replace the program files and the two tables and note the new version. It
// blocks while it runs; the host runs it on a worker and learns of it through the observer.

#include "updater/core/UpdateNet.h"
#include "updater/core/UpdateObserver.h"

#include <filesystem>
#include <string>

namespace brennix::updater {

// The settings of section "setting" of config.ini that the updater reads.
inline constexpr const char* kServerKey = "updateserver";  // empty: no update check
inline constexpr const char* kPublicKeyKey = "updatekey";  // Base64 Ed25519 public key
inline constexpr const char* kVersionKey = "version";      // the installed version

struct UpdateConfig {
    std::string server;
    std::string publicKey;
    std::string localVersion;
    std::filesystem::path dataDir;     // config.ini, set.ini, sever.ini
    std::filesystem::path programDir;  // the program files
};

// The settings from dataDir/config.ini.
UpdateConfig readUpdateConfig(const std::filesystem::path& dataDir,
                              const std::filesystem::path& programDir);

enum class UpdateOutcome {
    NoServer,       // no update server is set: nothing was asked
    NoVersionPage,  // the server gave no version page
    UpToDate,       // the versions are equal: nothing was changed
    Updated,        // programs and tables replaced, the new version noted
    Incomplete,     // something was kept as it was (see the log); the version stays
};

UpdateOutcome runUpdate(UpdateNet& net, const UpdateConfig& config, UpdateObserver& observer);

}  // namespace brennix::updater
