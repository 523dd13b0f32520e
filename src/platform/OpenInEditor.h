#pragma once
// Opens a text file for the user to edit: the desktop's default application (xdg-open), else
// a graphical text editor, else a terminal editor ($VISUAL, $EDITOR, then the system's
// sensible-editor) inside x-terminal-emulator, so that it is never started invisibly.

#include <filesystem>
#include <string>
#include <vector>

namespace brennix::platform {

// The commands tried, in order; each is a program (looked up on the PATH) and its
// arguments, the file always one argument of its own.
std::vector<std::vector<std::string>> editorCommands(const std::filesystem::path& file);

// Tries the commands in order. One that fails to start or exits with an error within a
// second passes to the next; false when none worked (the caller then names the file).
bool openInEditor(const std::filesystem::path& file);

}  // namespace brennix::platform
