#pragma once
// Replacing one program file with its published version, safely: the download goes to a
// temporary file beside the program, and only a complete file whose signature verifies is
// renamed over the old one. On any failure the old file stays as it was.

#include "updater/core/Signature.h"
#include "updater/core/UpdateNet.h"
#include "updater/core/UpdateObserver.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace brennix::updater {

struct InstallResult {
    bool replaced = false;
    std::string why;                    // why the old file was kept (UTF-8); empty when replaced
    std::uint64_t done = 0, total = 0;  // the download's last progress
};

// Downloads `url` into `target` (signature at url + ".sig").
InstallResult installProgram(UpdateNet& net, const std::string& url,
                             const std::filesystem::path& target, const PublicKey& key,
                             UpdateObserver& observer);

// The temporary file a download of `target` is written to.
std::filesystem::path partialFile(const std::filesystem::path& target);

}  // namespace brennix::updater
