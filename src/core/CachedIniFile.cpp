/*
 * Keeps an INI file parsed between uses. current compares a stat stamp of the file with the one
 * taken at the last read and parses again only when they differ. value caches each looked-up key
 * until the next parse.
 */
#include "core/CachedIniFile.h"

#include <sys/stat.h>

namespace brennix {

CachedIniFile::CachedIniFile(std::filesystem::path path) : m_path(std::move(path)), m_ini(m_path) {}

CachedIniFile::Stamp CachedIniFile::stampNow() const {
    Stamp stamp;
    struct stat info {};
    if (::stat(m_path.c_str(), &info) != 0) return stamp;
    stamp.present = true;
    stamp.size = static_cast<std::uintmax_t>(info.st_size);
    stamp.device = static_cast<std::uintmax_t>(info.st_dev);
    stamp.inode = static_cast<std::uintmax_t>(info.st_ino);
    stamp.modified = info.st_mtim;
    return stamp;
}

const IniFile& CachedIniFile::current() {
    // A held copy skips even the stat call, but only once a valid read exists.
    if (m_held && m_valid) return m_ini;
    const Stamp now = stampNow();
    if (m_valid && now == m_stamp) return m_ini;
    FileProblem problem = FileProblem::None;
    m_ini = IniFile::load(m_path, &problem);
    m_values.clear();
    ++m_version;
    // A missing file is not reported as a problem; it simply has no keys.
    m_problem = problem == FileProblem::Missing ? FileProblem::None : problem;
    // A file that changes while it is read is read again next time.
    m_stamp = now;
    // If a write lands between the two stat calls the stamps differ, m_valid stays false, and the
    // next call reads the file again.
    m_valid = stampNow() == now;
    return m_ini;
}

}  // namespace brennix

namespace brennix {

const std::string& CachedIniFile::value(std::string_view section, std::string_view key) {
    const IniFile& ini = current();
    auto name = std::pair{std::string(section), std::string(key)};
    auto found = m_values.find(name);
    // A parse clears m_values, so a cached value never outlives the read it came from.
    if (found == m_values.end())
        found = m_values.emplace(std::move(name), ini.get(section, key)).first;
    return found->second;
}

}  // namespace brennix
