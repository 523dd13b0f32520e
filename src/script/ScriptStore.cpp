/*
 * Turns script names into files of the Script folder, checks names before any path is built, lists
 * the scripts, and reads, writes and deletes their text as GBK with CR LF line ends. compiled
 * keeps one cache entry per name, holding the file's size and modification time and a compiled
 * script, and reads the file again only when these change. While the store is held, heldScript
 * replays the order in which names were asked for, so repeated runs skip the file system. Every
 * failure yields the shared empty script m_empty rather than null.
 */
#include "script/ScriptStore.h"

#include "core/FileIo.h"
#include "core/Text.h"
#include "script/ScriptInterpreter.h"
#include "script/ScriptLimits.h"

#include <algorithm>

namespace brennix {
namespace {

// Appended to every name by pathOf; listing strips every occurrence, so nameProblem refuses names
// that contain it.
constexpr std::string_view kExtension = ".ini";
// nameProblem counts the name plus ".ini" against this, e.g. a 252-byte name gives 256 and is
// refused.
constexpr std::size_t kMaxFileNameBytes = 255;

// Only a separator (or, on Windows, a drive) can lead out of the folder: ".ini" is appended,
// so even ".." names a plain file inside it, and files such as "v1..2.ini" must run.
bool leavesFolder(std::string_view name) {
#ifdef _WIN32
    // A colon could name a drive or a drive-relative path.
    if (name.find(':') != std::string_view::npos) return true;
#endif
    return name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos;
}

// C0 controls, DEL, and the C1 controls U+0080 .. U+009F (UTF-8 C2 80 .. C2 9F).
bool holdsControlCharacter(std::string_view name) {
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c < 0x20 || c == 0x7F) return true;
        // Byte C2 followed by 80..9F is a C1 control in UTF-8; a C2 as the last byte is not
        // refused here.
        if (c == 0xC2 && i + 1 < name.size() && static_cast<unsigned char>(name[i + 1]) < 0xA0 &&
            static_cast<unsigned char>(name[i + 1]) >= 0x80)
            return true;
    }
    return false;
}

bool isReservedDeviceName(std::string_view name) {
    // Only the part before the first dot counts: "con.x" and "Com3" are refused, "COM0" and "CONX"
    // are not.
    const std::string base(name.substr(0, name.find('.')));
    for (const char* reserved : {"CON", "PRN", "AUX", "NUL"})
        if (equalsIgnoreCase(base, reserved)) return true;
    if (base.size() == 4 && base[3] >= '1' && base[3] <= '9')
        return equalsIgnoreCase(base.substr(0, 3), "COM") ||
               equalsIgnoreCase(base.substr(0, 3), "LPT");
    return false;
}

// CR LF for every line end; a lone line feed (as a text widget gives it) gains its CR.
std::string withCrLf(std::string_view text) {
    std::string out;
    // Leaves room for about one added CR per 16 bytes.
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "a\nb" becomes "a\r\nb"; "a\r\nb" is left as it is, and a lone CR gains nothing.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace

std::filesystem::path pathFromUtf8(std::string_view utf8) {
    // Going through u8string makes the bytes count as UTF-8 rather than the narrow locale
    // encoding.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

ScriptStore::ScriptStore(const std::filesystem::path& programDir)
    : m_folder(programDir / "Script"), m_empty(std::make_shared<CompiledScript>("")) {}

ScriptStore::~ScriptStore() = default;

std::optional<std::filesystem::path> ScriptStore::pathOf(std::string_view name) const {
    // Only refusal is checked, not nameProblem, so existing files such as "v1..2.ini" stay
    // reachable.
    if (refusal(name)) return std::nullopt;
    return m_folder / pathFromUtf8(std::string(name) + std::string(kExtension));
}

std::optional<std::string> ScriptStore::refusal(std::string_view name) {
    if (name.empty()) return "请先设定脚本名";
    if (leavesFolder(name)) return "脚本名不能含有路径符号 / \\ 或 ..";
    if (holdsControlCharacter(name)) return "脚本名不能含有控制字符";
    return std::nullopt;
}

std::optional<std::string> ScriptStore::nameProblem(std::string_view name) {
    if (auto refused = refusal(name)) return refused;
    // New names are stricter than pathOf: ".." is refused even though it would stay inside the
    // folder.
    if (name.find("..") != std::string_view::npos) return "脚本名不能含有路径符号 / \\ 或 ..";
    for (unsigned char c : name)
        if (std::string_view(":*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos)
            return "脚本名不能含有控制字符或 : * ? \" < > |";
    // name is not empty here, since refusal already refused an empty name.
    if (name.back() == '.' || name.back() == ' ') return "脚本名不能以点或空格结尾";
    if (isReservedDeviceName(name)) return "脚本名不能使用系统保留名";
    if (name.find(kExtension) != std::string_view::npos) return "脚本名不能含有\".ini\"";
    if (name.size() + kExtension.size() > kMaxFileNameBytes) return "脚本名太长";
    return std::nullopt;
}

std::vector<std::string> ScriptStore::listing() const {
    std::vector<std::string> fileNames;
    std::error_code ec;
    // Any error ends the loop, so a missing folder gives an empty list.
    for (std::filesystem::directory_iterator it(m_folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string fileName = utf8FromPath(it->path().filename());
        if (holdsControlCharacter(fileName)) continue;  // a name no script may be run under
        if (fileName.size() >= kExtension.size() &&
            fileName.compare(fileName.size() - kExtension.size(), kExtension.size(), kExtension) ==
                0)
            fileNames.push_back(std::move(fileName));
    }
    std::sort(fileNames.begin(), fileNames.end());
    std::vector<std::string> names;
    names.reserve(fileNames.size());
    // Every ".ini" is removed, e.g. "a.ini.ini" is listed as "a".
    for (const auto& fileName : fileNames) names.push_back(replaceAll(fileName, kExtension, ""));
    return names;
}

// A held script already read, found by the order of asking where it repeats; null when
// the name has not been read yet.
const std::shared_ptr<const CompiledScript>* ScriptStore::heldScript(std::string_view name) {
    constexpr std::size_t kMaxOrder = 4096;
    // The expected next name matches, so the replay moves one step on.
    if (m_next < m_order.size() && sameText(m_order[m_next].first, name))
        return &m_order[m_next++].second;
    // The first name again means a new draw started the same sequence, so replay resumes at index
    // 1.
    if (!m_order.empty() && sameText(m_order.front().first, name)) {  // the order starts again
        m_next = 1;
        return &m_order.front().second;
    }
    const auto kept = m_cache.find(name);  // only names that passed pathOf are kept
    // A name never read, or read without a script, goes back to compiled's normal path.
    if (kept == m_cache.end() || !kept->second.script) return nullptr;
    // A name out of sequence or a full order starts a new recording beginning with this name.
    if (m_next != m_order.size() || m_order.size() == kMaxOrder) m_order.clear();
    m_order.emplace_back(std::string(name), kept->second.script);
    m_next = m_order.size();
    return &kept->second.script;
}

const std::shared_ptr<const CompiledScript>& ScriptStore::compiled(std::string_view name) {
    if (m_held) {
        if (const auto* script = heldScript(name)) return *script;
    }
    const auto path = pathOf(name);
    if (!path) return m_empty;
    Entry& entry = m_cache[std::string(name)];
    std::error_code sizeError, timeError;
    const std::uintmax_t size = std::filesystem::file_size(*path, sizeError);
    const auto modified = std::filesystem::last_write_time(*path, timeError);
    const bool present = !sizeError && !timeError;
    // A missing file stays empty without a read; a present file is reused only if both size and
    // time match.
    if (entry.script && entry.present == present &&
        (!present || (entry.size == size && entry.modified == modified)))
        return entry.script;
    entry.present = present;
    entry.size = size;
    entry.modified = modified;
    // Reset first, so every refusal or failure below leaves the empty script.
    entry.script = m_empty;
    if (present) {
        FileProblem problem = FileProblem::None;
        // A refused file is kept refused until it changes.
        auto refuse = [&](const std::string& why) {
            // It reports only when the file is read, so a refused file that does not change is not
            // reported again.
            if (m_reportRefusal) m_reportRefusal("脚本" + std::string(name) + "未运行: " + why);
        };
        if (auto bytes = readFileBytes(*path, &problem)) {
            const std::string text = gbkToUtf8(*bytes);
            if (const int line = firstOverlongLine(text))
                refuse(utf8FromPath(*path) + " 第" + std::to_string(line) + "行超过64KB");
            else
                entry.script = std::make_shared<CompiledScript>(text);
        } else if (problem == FileProblem::TooLarge) {
            refuse(fileProblemText(problem));
        } else {
            // With present false, the next call sees a mismatch once the file is readable and
            // reads it again.
            entry.present = false;  // unreadable now: ask again next time
        }
    }
    return entry.script;
}

std::optional<std::string> ScriptStore::readText(std::string_view name,
                                                 FileProblem* problem) const {
    const auto path = pathOf(name);
    if (!path) return std::nullopt;
    auto bytes = readFileBytes(*path, problem);
    if (!bytes) return std::nullopt;
    return gbkToUtf8(*bytes);
}

bool ScriptStore::writeText(std::string_view name, std::string_view utf8Text) {
    const auto path = pathOf(name);
    if (!path) return false;
    std::error_code ec;
    // An error is ignored here; the write that follows then fails and returns false.
    std::filesystem::create_directories(m_folder, ec);
    return writeFileAtomically(*path, utf8ToGbk(withCrLf(utf8Text)));
}

bool ScriptStore::remove(std::string_view name) {
    const auto path = pathOf(name);
    if (!path) return false;
    std::error_code ec;
    std::filesystem::remove(*path, ec);
    // Also true when there was no file to delete.
    return !std::filesystem::exists(*path, ec);
}

}  // namespace brennix
