#pragma once
// Replacing one program file with its published version, safely. The download streams into
// a temporary file created beside the program under a fresh name (never a file or link that
// was there before), hashed while it is written and cut off at a size limit; only a
// complete file whose signature verifies for its server path, the published version and the
// hash of the bytes written is renamed over the old one, after both the file and the rename
// have been flushed to disk. On any failure the old file stays as it was.

#include "updater/core/Signature.h"
#include "updater/core/UpdateNet.h"
#include "updater/core/UpdateObserver.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace brennix::updater {

// What a published file must be signed as.
struct SignedFile {
    std::string serverPath;  // e.g. "/pay/updata/Brennix.exe"
    std::string version;     // the published version
    std::string signature;   // the 64 bytes of its ".sig"
    PublicKey key{};
};

// True when the signature covers this path, version and digest.
bool signatureMatches(const SignedFile& file, const Sha256& digest);

struct InstallResult {
    bool replaced = false;
    std::string why;                    // why the old file was kept (UTF-8); empty when replaced
    std::uint64_t done = 0, total = 0;  // the download's last progress
};

// Downloads `url` into `target`, at most `maxBytes` bytes.
InstallResult installProgram(UpdateNet& net, const std::string& url,
                             const std::filesystem::path& target, const SignedFile& expected,
                             std::uint64_t maxBytes, UpdateObserver& observer);

// The reason a download larger than `maxBytes` was stopped.
std::string tooLargeText(std::uint64_t maxBytes);

}  // namespace brennix::updater
