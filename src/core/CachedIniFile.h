#pragma once
// An INI file read at the moment of use, kept parsed: the file is read again only when its
// size, modification time or identity (a save renames a new file over it) changed, so
// asking for a key every second costs a file-status call, not a read and a parse.

#include "core/FileIo.h"
#include "core/IniFile.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace brennix {

class CachedIniFile {
  public:
    explicit CachedIniFile(std::filesystem::path path);

    // The file as it is on disk now (a missing or unreadable file is a file without keys).
    const IniFile& current();
    // A value of the file as it is now; each key is looked up once per read of the file.
    const std::string& value(std::string_view section, std::string_view key);
    // Why the last read failed (None when it worked or the file is simply missing).
    FileProblem problem() const { return m_problem; }
    // Counts the reads of the file as it is now: the count changes whenever the kept copy
    // is replaced, so what was worked out from the values may be kept while it stays.
    std::uint64_t version() {
        current();
        return m_version;
    }
    // Forgets the kept copy, for a writer that may not change the size or the time.
    void invalidate() { m_valid = false; }
    // While held, a kept copy is used without asking the disk whether the file changed
    // (a replay reads its settings once).
    void setHeld(bool held) { m_held = held; }

  private:
    struct Stamp {
        bool present = false;
        std::uintmax_t size = 0, device = 0, inode = 0;
        std::timespec modified{};
        bool operator==(const Stamp& o) const {
            return present == o.present && size == o.size && device == o.device &&
                   inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
                   modified.tv_nsec == o.modified.tv_nsec;
        }
    };
    Stamp stampNow() const;

    std::filesystem::path m_path;
    IniFile m_ini;
    std::map<std::pair<std::string, std::string>, std::string, std::less<>> m_values;
    Stamp m_stamp;
    FileProblem m_problem = FileProblem::None;
    bool m_valid = false;
    bool m_held = false;
    std::uint64_t m_version = 0;
};

}  // namespace brennix
