/*
 * Appends log lines to a file and rotates it when the next line would pass the byte limit. write
 * opens the stream lazily through open, which reads the current size and starts an empty file with
 * the UTF-8 mark. rotate closes the stream and shifts the numbered files, and the next open starts
 * a new file. The first failure is kept in m_problem and closes the stream; open then refuses, so
 * no later line is written.
 */
#include "core/RotatingLogFile.h"

#include "core/CsvExport.h"

#include <cstdio>
#include <ctime>
#include <system_error>

namespace brennix {

std::string localDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return buffer;
}

RotatingLogFile::RotatingLogFile(std::filesystem::path file, std::uintmax_t maxBytes, int files,
                                 DateClock date)
    : m_file(std::move(file)),
      m_maxBytes(maxBytes),
      m_files(files < 1 ? 1 : files),
      m_date(date ? std::move(date) : DateClock(localDateText)) {}

void RotatingLogFile::attach(MessageLog& log) {
    // Lines the log already holds are written first, so the file also has what came before
    // attaching.
    for (const LogLine& line : log.lines()) write(line);
    auto follow = [this](const LogLine& line) { write(line); };
    m_subscriptions.push_back(log.lineAdded.connect(follow));
    m_subscriptions.push_back(log.reset.connect(follow));
}

std::filesystem::path RotatingLogFile::rotated(int n) const {
    if (n == 0) return m_file;
    std::filesystem::path path = m_file;
    path += "." + std::to_string(n);
    return path;
}

void RotatingLogFile::fail(const std::string& what) {
    m_problem = what + " " + m_file.string();
    m_out.close();
}

// A new file starts with the UTF-8 mark, so that editors that guess take it as UTF-8.
bool RotatingLogFile::open() {
    if (m_out.is_open()) return true;
    if (!m_problem.empty()) return false;
    std::error_code error;
    m_size = std::filesystem::is_regular_file(m_file, error)
                 ? std::filesystem::file_size(m_file, error)
                 : 0;
    if (error) m_size = 0;
    m_out.open(m_file, std::ios::binary | std::ios::app);
    if (!m_out) {
        fail("无法写入日志文件");
        return false;
    }
    // A size of 0 means a new or empty file; counting the three mark bytes lets the rotation check
    // include them.
    if (m_size == 0) {
        m_out << kUtf8Bom;
        m_size = 3;
    }
    return true;
}

// brennix.log.(k-1) becomes brennix.log.k, from the oldest on; the oldest kept is dropped.
void RotatingLogFile::rotate() {
    m_out.close();
    std::error_code error;
    // Dropping the oldest first frees its name: with 5 files, .4 is removed, then .3 becomes .4,
    // and so on down to the file itself becoming .1.
    std::filesystem::remove(rotated(m_files - 1), error);
    for (int n = m_files - 1; n >= 1; --n) {
        if (!std::filesystem::exists(rotated(n - 1), error)) continue;
        std::filesystem::rename(rotated(n - 1), rotated(n), error);
    }
    if (m_files == 1) std::filesystem::remove(m_file, error);
}

void RotatingLogFile::write(const LogLine& line) {
    if (!open()) return;
    std::string text = m_date() + " " + line.time + " ";
    for (std::size_t i = 0; i < line.text.size(); ++i) {
        const char c = line.text[i];
        // A CR LF pair becomes one LF, and a lone CR becomes LF.
        if (c == '\r' && i + 1 < line.text.size() && line.text[i + 1] == '\n') continue;
        text += c == '\r' ? '\n' : c;
    }
    text += '\n';
    // Requiring more than the mark means a line longer than the limit still goes into a fresh file
    // instead of rotating again and again. With a limit of 100, a size of 90 and a 20-byte line,
    // 110 > 100, so the file rotates first.
    if (m_size > 3 && m_size + text.size() > m_maxBytes) {
        rotate();
        if (!open()) return;
    }
    m_out << text;
    m_out.flush();
    if (!m_out) {
        fail("无法写入日志文件");
        return;
    }
    m_size += text.size();
}

}  // namespace brennix
