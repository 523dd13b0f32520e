#pragma once
// The message log kept in a file as well (brennix.log in the program folder), so that a
// user can read later what happened while away. Each message is one line "date time text"
// in UTF-8; a file grows to at most kMaxBytes, then it becomes brennix.log.1 (and .1 .2,
// and so on) and a new one starts, the oldest of kFiles dropped. The host attaches it to
// the log; it writes on the thread that logs, one flushed line at a time.

#include "core/MessageLog.h"
#include "core/Signal.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace brennix {

inline constexpr const char* kLogFileName = "brennix.log";

class RotatingLogFile {
  public:
    static constexpr std::uintmax_t kMaxBytes = 1u << 20;
    static constexpr int kFiles = 5;
    // Today's date as "YYYY-MM-DD"; the default reads the local clock.
    using DateClock = std::function<std::string()>;

    explicit RotatingLogFile(std::filesystem::path file, std::uintmax_t maxBytes = kMaxBytes,
                             int files = kFiles, DateClock date = {});

    // Writes the lines the log holds now, then every line it adds (also the reset notice).
    void attach(MessageLog& log);
    void write(const LogLine& line);

    // Why the file cannot be written (the first failure), empty while it can.
    const std::string& problem() const { return m_problem; }
    // The file after `n` rotations: brennix.log.n (n = 0: the file itself).
    std::filesystem::path rotated(int n) const;

  private:
    bool open();
    void rotate();
    void fail(const std::string& what);

    std::filesystem::path m_file;
    std::uintmax_t m_maxBytes;
    int m_files;
    DateClock m_date;
    std::ofstream m_out;
    std::uintmax_t m_size = 0;
    std::string m_problem;
    std::vector<Subscription> m_subscriptions;
};

std::string localDateText();  // "YYYY-MM-DD" of today

}  // namespace brennix
