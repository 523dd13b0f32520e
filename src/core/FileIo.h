#pragma once
// Whole-file reads and crash-safe writes.

#include <filesystem>
#include <optional>
#include <string>

namespace brennix {

// The file's bytes, or nothing when it cannot be read.
std::optional<std::string> readFileBytes(const std::filesystem::path& path);

// Writes the bytes to a temporary file beside the target and renames it over the target,
// so a failed write never leaves a half-written or lost file. False when it failed.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes);

}  // namespace brennix
