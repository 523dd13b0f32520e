#include "core/IniFile.h"

#include "core/FileIo.h"
#include "core/Text.h"

namespace brennix {
namespace {

// "[name]" with blanks around allowed; gives the raw name or nothing.
bool sectionName(const std::string& line, std::string& name) {
    std::string t = trimmed(line);
    if (t.size() < 2 || t.front() != '[') return false;
    auto close = t.find(']');
    if (close == std::string::npos) return false;
    name = trimmed(std::string_view(t).substr(1, close - 1));
    return true;
}

bool keyOf(const std::string& line, std::string& key, std::string& value) {
    std::string t = trimmed(line);
    if (t.empty() || t[0] == ';' || t[0] == '#') return false;
    auto eq = t.find('=');
    if (eq == std::string::npos) return false;
    key = trimmed(std::string_view(t).substr(0, eq));
    value = trimmed(std::string_view(t).substr(eq + 1));
    return true;
}

// Names are compared on their UTF-8 form: there every byte of a Chinese character is
// above 0x7F, whereas the second byte of a GBK character may be an ASCII letter, which a
// case fold on the GBK bytes would wrongly equate ("丄" 0x8141 and "乤" 0x8161).
bool sameName(const std::string& gbkName, std::string_view utf8Name) {
    return equalsIgnoreCase(gbkToUtf8(gbkName), utf8Name);
}

// A value, key or section name is one line of the file: line breaks would split it and
// could start a new key or section, so they are dropped.
std::string oneLine(std::string_view utf8) {
    std::string out;
    for (char c : utf8)
        if (c != '\r' && c != '\n') out += c;
    return utf8ToGbk(out);
}

}  // namespace

IniFile::IniFile(std::filesystem::path path) : m_path(std::move(path)) {}

IniFile IniFile::load(const std::filesystem::path& path, FileProblem* problem) {
    auto bytes = readFileBytes(path, problem);
    return bytes ? fromBytes(*bytes, path) : IniFile(path);
}

IniFile IniFile::fromBytes(std::string_view text, std::filesystem::path path) {
    IniFile ini(std::move(path));
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    for (auto& line : splitText(text, "\n")) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A carriage return inside a line ends it too, as a value can hold no line break.
        for (auto& part : splitText(line, "\r")) ini.m_lines.push_back(std::move(part));
    }
    if (!ini.m_lines.empty() && ini.m_lines.back().empty()) ini.m_lines.pop_back();
    return ini;
}

IniFile::Lookup IniFile::find(std::string_view section, std::string_view key) const {
    Lookup found;
    bool inside = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        std::string name, k, v;
        if (sectionName(m_lines[i], name)) {
            if (inside) break;  // the first matching section is the one Windows reads
            inside = sameName(name, section);
            if (inside) found.sectionLine = found.lastLine = static_cast<std::ptrdiff_t>(i);
            continue;
        }
        if (!inside) continue;
        if (!trimmed(m_lines[i]).empty()) found.lastLine = static_cast<std::ptrdiff_t>(i);
        if (found.keyLine < 0 && keyOf(m_lines[i], k, v) && sameName(k, key))
            found.keyLine = static_cast<std::ptrdiff_t>(i);
    }
    return found;
}

std::string IniFile::get(std::string_view section, std::string_view key) const {
    Lookup found = find(section, key);
    if (found.keyLine < 0) return {};
    std::string k, v;
    keyOf(m_lines[static_cast<std::size_t>(found.keyLine)], k, v);
    return gbkToUtf8(v);
}

bool IniFile::has(std::string_view section, std::string_view key) const {
    return find(section, key).keyLine >= 0;
}

void IniFile::set(std::string_view section, std::string_view key, std::string_view value) {
    Lookup found = find(section, key);
    std::string line = oneLine(key) + "=" + oneLine(value);
    if (found.keyLine >= 0) {
        m_lines[static_cast<std::size_t>(found.keyLine)] = std::move(line);
    } else if (found.sectionLine >= 0) {
        m_lines.insert(m_lines.begin() + found.lastLine + 1, std::move(line));
    } else {
        m_lines.push_back("[" + oneLine(section) + "]");
        m_lines.push_back(std::move(line));
    }
}

std::string IniFile::bytes() const {
    std::string out;
    for (const auto& line : m_lines) out += line + "\r\n";
    return out;
}

bool IniFile::save() const { return saveAs(m_path); }

bool IniFile::saveAs(const std::filesystem::path& path) const {
    return writeFileAtomically(path, bytes());
}

std::string readIniValue(const std::filesystem::path& path, std::string_view section,
                         std::string_view key) {
    return IniFile::load(path).get(section, key);
}

bool writeIniValue(const std::filesystem::path& path, std::string_view section,
                   std::string_view key, std::string_view value) {
    // A file that exists but cannot be read is never replaced by one holding this key alone,
    // and no write may make the file too large to be read again.
    FileProblem problem = FileProblem::None;
    IniFile ini = IniFile::load(path, &problem);
    if (problem != FileProblem::None && problem != FileProblem::Missing) return false;
    ini.set(section, key, value);
    if (ini.bytes().size() > kFileSizeLimit) return false;
    return ini.save();
}

}  // namespace brennix
