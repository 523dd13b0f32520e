/*
 * Writes, removes and reads back the one-line note that the updater leaves in the data directory.
 * The file holds a kind word ("updated" or "incomplete") on its first line and the note text after
 * it. Writing and reading both clean the text to one printable, trimmed line and cut it to
 * kNoteChars, so a note read back is never longer than one that could be written. takeUpdateNote
 * deletes the file before it parses it, so a note is seen at most once, whether or not it parses.
 */
#include "core/UpdateNote.h"

#include "core/FileIo.h"
#include "core/Text.h"

#include <system_error>

namespace brennix {
namespace {

constexpr const char* kComplete = "updated";
constexpr const char* kIncomplete = "incomplete";
constexpr std::size_t kNoteBytes = 4096;
constexpr std::size_t kNoteChars = 300;

// The text on one line, printable.
std::string oneLine(std::string_view text) { return trimmed(printableText(text)); }

}  // namespace

bool leaveUpdateNote(const std::filesystem::path& dataDir, const UpdateNote& note) {
    const std::string text = firstChars(oneLine(note.text), kNoteChars);
    return writeFileAtomically(dataDir / kUpdateNoteFile,
                               std::string(note.complete ? kComplete : kIncomplete) + "\n" +
                                   text + "\n");
}

void dropUpdateNote(const std::filesystem::path& dataDir) {
    std::error_code error;
    // The error_code overload throws nothing, so a missing file or a failed removal is silently
    // ignored.
    std::filesystem::remove(dataDir / kUpdateNoteFile, error);
}

std::optional<UpdateNote> takeUpdateNote(const std::filesystem::path& dataDir) {
    const auto bytes = readFileBytes(dataDir / kUpdateNoteFile, nullptr, kNoteBytes);
    // Removed before parsing, so a malformed or oversized note is also gone and cannot come back
    // on every start.
    dropUpdateNote(dataDir);
    if (!bytes) return std::nullopt;
    const std::size_t end = bytes->find('\n');
    if (end == std::string::npos) return std::nullopt;
    const std::string kind = bytes->substr(0, end);
    // The first line must match a kind word exactly; any other first line rejects the whole note.
    if (kind != kComplete && kind != kIncomplete) return std::nullopt;
    UpdateNote note{kind == kComplete, firstChars(oneLine(bytes->substr(end + 1)), kNoteChars)};
    // A note whose text cleans down to nothing is treated as no note.
    if (note.text.empty()) return std::nullopt;
    return note;
}

}  // namespace brennix
