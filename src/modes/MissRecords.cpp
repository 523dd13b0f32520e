#include "modes/MissRecords.h"

#include <fstream>
#include <system_error>

namespace brennix {
namespace {

// A mode name becomes a file name only when it cannot reach outside the folder.
bool isPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    return name.find_first_of("/\\:") == std::string::npos && name.find('\0') == std::string::npos;
}

}  // namespace

std::filesystem::path MissRecords::fileOf(const std::string& name) const {
    if (m_folder.empty() || !isPlainFileName(name)) return {};
    return m_folder / std::filesystem::path(std::u8string(name.begin(), name.end()));
}

void MissRecords::append(const std::string& name, long long issue) {
    Record& record = m_records[name];
    record.issues.push_back(issue);
    if (!m_deferred) write(name, record);
}

const std::vector<long long>& MissRecords::issues(const std::string& name) const {
    static const std::vector<long long> none;
    auto found = m_records.find(name);
    return found == m_records.end() ? none : found->second.issues;
}

std::string MissRecords::contents(const std::string& name) const {
    std::string text;
    for (long long issue : issues(name)) text += std::to_string(issue) + ",";
    return text;
}

// Appends the issues not yet written. A failed write (no "temp" folder) is ignored: the
// file then simply lacks those issues, as if it had been read, extended and written back
// while the folder was missing.
void MissRecords::write(const std::string& name, Record& record) {
    if (record.written == record.issues.size()) return;
    const std::filesystem::path file = fileOf(name);
    if (!file.empty()) {
        std::string text;
        for (std::size_t i = record.written; i < record.issues.size(); ++i)
            text += std::to_string(record.issues[i]) + ",";
        std::ofstream out(file, std::ios::binary | std::ios::app);
        if (out) out << text;
    }
    record.written = record.issues.size();
}

void MissRecords::deleteRecords(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        m_records.erase(name);
        const std::filesystem::path file = fileOf(name);
        std::error_code ignored;
        if (!file.empty() && std::filesystem::is_regular_file(file, ignored))
            std::filesystem::remove(file, ignored);
    }
}

void MissRecords::setDeferred(bool deferred) {
    m_deferred = deferred;
    if (!deferred) flush();
}

void MissRecords::flush() {
    for (auto& [name, record] : m_records) write(name, record);
}

}  // namespace brennix
