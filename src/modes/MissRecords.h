#pragma once
// The miss records of the prediction tables: one file per mode in the folder "temp" beside
// the program, named exactly like the mode, holding the issue numbers the mode missed, each
// followed by a comma, oldest first. The records are also kept in memory, so the reports
// never need the disk and a missing folder only costs the files.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace brennix {

class MissRecords {
  public:
    // An empty folder keeps the records in memory only.
    explicit MissRecords(std::filesystem::path folder = {}) : m_folder(std::move(folder)) {}

    void setFolder(std::filesystem::path folder) { m_folder = std::move(folder); }
    const std::filesystem::path& folder() const { return m_folder; }

    // Records a miss of mode `name` on draw `issue`.
    void append(const std::string& name, long long issue);
    // The issues missed by `name`, oldest first (empty when none).
    const std::vector<long long>& issues(const std::string& name) const;
    // The record as the file holds it: "t1,t2,".
    std::string contents(const std::string& name) const;

    // Deletes the files of these modes and forgets their records; a missing file or
    // folder is not an error.
    void deleteRecords(const std::vector<std::string>& names);

    // While deferred (a bulk load), misses stay in memory until flush() writes them.
    void setDeferred(bool deferred);
    void flush();

    // The file of a mode, or an empty path for a name that cannot be a plain file name.
    std::filesystem::path fileOf(const std::string& name) const;

  private:
    struct Record {
        std::vector<long long> issues;
        std::size_t written = 0;  // issues already handed to the file
    };
    void write(const std::string& name, Record& record);

    std::filesystem::path m_folder;
    std::unordered_map<std::string, Record> m_records;
    bool m_deferred = false;
};

}  // namespace brennix
