#pragma once
// Windows-style INI files: GBK bytes on disk, UTF-8 at the interface, CR LF when written,
// section and key names compared without regard to ASCII case. Every line that is not
// changed is written back byte for byte, comments and unknown keys included.

#include "core/FileIo.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brennix {

class IniFile {
  public:
    IniFile() = default;
    explicit IniFile(std::filesystem::path path);

    // Reads the file; a missing or unreadable file (a folder, a file above the size limit)
    // is a file without keys. `problem`, when given, says why it could not be read.
    static IniFile load(const std::filesystem::path& path, FileProblem* problem = nullptr);
    // The file of these GBK bytes (CR LF or LF lines, an optional UTF-8 byte order mark).
    static IniFile fromBytes(std::string_view bytes, std::filesystem::path path = {});

    // The value (UTF-8), or the empty text for a missing section or key.
    std::string get(std::string_view section, std::string_view key) const;
    bool has(std::string_view section, std::string_view key) const;

    // Creates the section or key as needed and replaces an existing value.
    void set(std::string_view section, std::string_view key, std::string_view value);

    // Writes the file atomically; false when the write failed (the old file stays).
    bool save() const;
    bool saveAs(const std::filesystem::path& path) const;

    const std::filesystem::path& path() const { return m_path; }
    std::string bytes() const;  // the GBK text as it would be written

  private:
    struct Lookup {
        std::ptrdiff_t sectionLine = -1;  // index of the "[section]" line
        std::ptrdiff_t keyLine = -1;      // index of the key line
        std::ptrdiff_t lastLine = -1;     // last non-blank line of the section
    };
    Lookup find(std::string_view section, std::string_view key) const;

    std::filesystem::path m_path;
    std::vector<std::string> m_lines;  // raw GBK lines without line ends
};

// One-shot helpers for the keys read or written at the moment of use. writeIniValue changes
// one key and keeps every other line; it refuses (false) when the file exists but cannot be
// read, or when the result would be too large to read back.
std::string readIniValue(const std::filesystem::path& path, std::string_view section,
                         std::string_view key);
bool writeIniValue(const std::filesystem::path& path, std::string_view section,
                   std::string_view key, std::string_view value);

}  // namespace brennix
