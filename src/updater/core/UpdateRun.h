#pragma once
// One run of the updater: compare the installed version with the published one and, when
// the published one is newer, replace the program files and the two tables with files
// signed for it and note the new version. It blocks while it runs; the host runs it on a
// worker and learns of it through the observer. Its outcome is also left as a note for
// Brennix (core/UpdateNote.h).

#include "updater/core/UpdateNet.h"
#include "updater/core/UpdateObserver.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace brennix::updater {

// The settings of section "setting" of config.ini that the updater reads.
inline constexpr const char* kServerKey = "updateserver";  // empty: no update check
inline constexpr const char* kPublicKeyKey = "updatekey";  // Base64 Ed25519 public key
inline constexpr const char* kVersionKey = "version";      // the installed version

// A program file larger than this is no release of these programs: its download stops.
inline constexpr std::uint64_t kMaxProgramBytes = 512ull << 20;

struct UpdateConfig {
    std::string server;
    std::string publicKey;
    std::string localVersion;
    std::filesystem::path dataDir;     // config.ini, set.ini, sever.ini, the note for Brennix
    std::filesystem::path programDir;  // the program files and the lock file
    std::uint64_t maxProgramBytes = kMaxProgramBytes;
};

// The settings from dataDir/config.ini.
UpdateConfig readUpdateConfig(const std::filesystem::path& dataDir,
                              const std::filesystem::path& programDir);

enum class UpdateOutcome {
    NoServer,       // no update server is set: nothing was asked
    UpdatesOff,     // no usable key is set: nothing was asked
    Busy,           // another updater works in the program folder: nothing was asked
    NoVersionPage,  // the server gave no (valid) version page
    UpToDate,       // the published version is not newer: nothing was changed
    Updated,        // programs and tables replaced, the new version noted
    Incomplete,     // something was kept as it was (see the log); the version stays
};

UpdateOutcome runUpdate(UpdateNet& net, const UpdateConfig& config, UpdateObserver& observer);

}  // namespace brennix::updater
