#pragma once
// The updater's word to the main program: Quillet ends right after it starts Brennix, so a
// failed or partial update would otherwise be a line that flashes by in its window. Quillet
// leaves one line in a small file beside the settings; Brennix shows it in its log at start
// and removes the file.

#include <filesystem>
#include <optional>
#include <string>

namespace brennix {

inline constexpr const char* kUpdateNoteFile = "update-note.txt";

struct UpdateNote {
    bool complete = false;  // "已更新到 …" rather than something that did not happen
    std::string text;       // one line, UTF-8
};

// Writes the note (replacing an older one); false when it could not be written.
bool leaveUpdateNote(const std::filesystem::path& dataDir, const UpdateNote& note);
// Removes a note no one has read (the run that left it is over).
void dropUpdateNote(const std::filesystem::path& dataDir);
// The note, if one is there and readable, and removes it. Its text is cut to one line of at
// most a few hundred characters: the file lies beside the settings, where anyone might put
// anything.
std::optional<UpdateNote> takeUpdateNote(const std::filesystem::path& dataDir);

}  // namespace brennix
