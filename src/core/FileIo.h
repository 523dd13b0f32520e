#pragma once
// Whole-file and piecewise reads, and crash-safe writes.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace brennix {

// Why a file could not be read.
enum class FileProblem { None, Missing, Folder, TooLarge, Unreadable };

// Every file the program reads (settings, scripts, histories) is far below this; a larger
// one, or an endless device, is refused rather than read into memory.
inline constexpr std::uintmax_t kFileSizeLimit = 16u * 1024 * 1024;

// The file's bytes, or nothing when it cannot be read: missing, a folder, larger than
// `limit` bytes, or a read error. `problem`, when given, says which.
std::optional<std::string> readFileBytes(const std::filesystem::path& path,
                                         FileProblem* problem = nullptr,
                                         std::uintmax_t limit = kFileSizeLimit);

// Hands the file's bytes to `piece` in order, a piece of at most 64 KiB at a time, without
// holding more of the file than that: for a file of any length. `piece` returns false to
// stop reading (no failure). False when the file cannot be read (`problem` says why).
bool readFilePieces(const std::filesystem::path& path,
                    const std::function<bool(std::string_view)>& piece,
                    FileProblem* problem = nullptr);

// The reason in words, for a message ("是一个文件夹" ...); empty for None.
std::string fileProblemText(FileProblem problem);

// Writes the bytes to a new temporary file beside the target (created exclusively under a
// unique name, so nothing placed there beforehand is followed or overwritten) and renames
// it over the target, so a failed write never leaves a half-written or lost file. False
// when it failed.
bool writeFileAtomically(const std::filesystem::path& path, const std::string& bytes);

// Writes every byte to the descriptor, going on after a partial write or an interruption.
// False on an error (errno says which) or when nothing more can be written.
bool writeAllBytes(int fd, const std::string& bytes);

// Creates the file with these bytes only when no file of that name exists (nor a link,
// nor a folder); never replaces anything. False when the name was taken or the write failed.
bool createFileExclusively(const std::filesystem::path& path, const std::string& bytes);

// Appends the bytes to the file (created when missing; a link is not followed) and waits
// until they are on the disk. False when that failed.
bool appendDurably(const std::filesystem::path& path, const std::string& bytes);

}  // namespace brennix
