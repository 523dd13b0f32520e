#pragma once
// The script folder "Script" beside the program: one file "<name>.ini" per script, GBK
// text with CR LF line ends (the ".ini" is only a name). File names on disk are UTF-8.
//
// Script names come from users and become file names, so a name is checked before it
// reaches the file system: a name that would leave the folder is never turned into a path.
//
// The store keeps each script compiled and re-reads a file only when its size or
// modification time changed. It is not shared between threads: a worker that runs
// scripts uses a store of its own.

#include "core/FileIo.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brennix {

class CompiledScript;

class ScriptStore {
  public:
    explicit ScriptStore(const std::filesystem::path& programDir);
    ~ScriptStore();

    const std::filesystem::path& folder() const { return m_folder; }

    // The path of the script's file; nothing when the name is refused (refusal).
    std::optional<std::filesystem::path> pathOf(std::string_view name) const;

    // Why no file may be looked up under this name (the message for the user), or nothing
    // when it may: an empty name, a path separator (it would leave the folder) or a control
    // character (a NUL would cut the file name short and name another file).
    static std::optional<std::string> refusal(std::string_view name);

    // Why a new script may not have this name (the message for the user), or nothing
    // when it may. Stricter than refusal: it also refuses what no file system of the
    // program's platforms can hold as a file name, and names holding ".ini", which
    // would not be listed back under the same name.
    static std::optional<std::string> nameProblem(std::string_view name);

    // The names of the folder's "*.ini" files (every ".ini" removed from the file name),
    // in ascending byte order of the file names.
    std::vector<std::string> listing() const;

    // The script as it is now on disk; a missing, unreadable, refused or unnamed file is an
    // empty script. Never null. The reference holds until the store is next asked for a script;
    // copy it to keep the script longer.
    const std::shared_ptr<const CompiledScript>& compiled(std::string_view name);

    // The file's text as UTF-8, as stored (CR LF line ends); nothing when it cannot be read
    // (`problem`, when given, says why).
    std::optional<std::string> readText(std::string_view name,
                                        FileProblem* problem = nullptr) const;
    // Writes the UTF-8 text as GBK; a bare line feed becomes CR LF, the line end of
    // script files. Creates the folder when needed. False when the name is refused or
    // the write failed.
    bool writeText(std::string_view name, std::string_view utf8Text);
    // Deletes the file; true when no file of that name is left.
    bool remove(std::string_view name);

    // While held (a history load, which runs every script once per loaded draw), a file
    // already read is trusted without asking the file system again.
    void setHeld(bool held) {
        m_held = held;
        m_order.clear();
        m_next = 0;
    }

    // Told once per change of the file when a script file is refused (larger than the size
    // limit, or a line longer than 64 KiB, named with its file and line), so the host can
    // say why the script selects nothing.
    void setRefusalReporter(std::function<void(const std::string&)> report) {
        m_reportRefusal = std::move(report);
    }

  private:
    struct Entry {
        bool present = false;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type modified{};
        std::shared_ptr<const CompiledScript> script;
    };

    // Looked up by a string_view without building a string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };

    std::filesystem::path m_folder;
    std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> m_cache;
    std::shared_ptr<const CompiledScript> m_empty;
    bool m_held = false;
    // While held, scripts are asked for in the same order draw after draw (every row, then
    // the ticked ones): the order met so far, and where the next name is expected in it.
    std::vector<std::pair<std::string, std::shared_ptr<const CompiledScript>>> m_order;
    std::size_t m_next = 0;
    const std::shared_ptr<const CompiledScript>* heldScript(std::string_view name);
    std::function<void(const std::string&)> m_reportRefusal;
};

// A UTF-8 text as a path, and a path's file name as UTF-8.
std::filesystem::path pathFromUtf8(std::string_view utf8);
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace brennix
