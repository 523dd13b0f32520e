#include "betting/BetJournal.h"

#include "betting/JournalReport.h"
#include "core/CsvExport.h"
#include "core/FileIo.h"
#include "core/GameRules.h"
#include "core/Text.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace brennix {
namespace {

// A bet settled again after an outage is a recent one; the end of the journal is enough
// to know it, whatever the journal's length.
constexpr off_t kRecentBytes = 256 * 1024;

std::string betKey(const SettledBet& bet) { return bet.site + '\n' + bet.game + '\n' + bet.issue; }

// A text field, always quoted (a quote inside doubled) and printable: whatever a site's
// words hold, they can neither end the row nor start another.
std::string quotedField(std::string_view text) {
    std::string field = "\"";
    for (char c : printableText(text)) {
        if (c == '"') field += '"';
        field += c;
    }
    return field + '"';
}

// Closes the descriptor on every way out.
struct FileDescriptor {
    int fd = -1;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::string evText(double ev) {
    char text[400];  // "%.2f" of the largest double
    const auto written =
        std::to_chars(text, text + sizeof text, ev, std::chars_format::fixed, 2);
    const std::string_view form(text, static_cast<std::size_t>(written.ptr - text));
    return form == "-0.00" ? "0.00" : std::string(form);
}

std::string localTimeNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

std::string journalRow(const SettledBet& bet) {
    return quotedField(bet.time) + ',' + quotedField(bet.site) + ',' + quotedField(bet.game) +
           ',' + quotedField(bet.issue) + ',' + formatNumber(bet.total) + ',' +
           formatNumber(readNumber(bet.multiplier)) + ',' + formatNumber(bet.won) + ',' +
           formatNumber(bet.profit) + ',' + formatNumber(bet.balance) + ',' + evText(bet.ev) + '\n';
}

BetJournal::BetJournal(std::filesystem::path file) : m_file(std::move(file)) {}

void BetJournal::onBetSettled(SettledBet bet) {
    if (!m_enabled) return;
    if (!isIssueText(bet.issue)) {  // a record page's cell, whatever it held
        if (m_report)
            m_report("结算记录的期号“" + firstChars(printableText(bet.issue), 20) +
                     "”不是期号，未记入投注日志");
        return;
    }
    if (bet.time.empty()) bet.time = m_clock();
    bet.ev = readNumber(evText(bet.ev));  // everyone sees the value as the journal holds it
    if (isRecorded(betKey(bet))) return;
    m_keys.insert(betKey(bet));
    std::string error;
    if (append(journalRow(bet), error)) {
        m_failing = false;
    } else if (!m_failing) {
        m_failing = true;
        if (m_report)
            m_report("投注日志写入失败(" + m_file.string() + ": " + error +
                     ")，本局未记入日志，投注照常进行");
    }
    betRecorded.emit(bet);
}

void BetJournal::testGameRestarted() {
    std::erase_if(m_keys, [](const std::string& key) {
        return key.find(std::string("\n") + kTestGameId + "\n") != std::string::npos;
    });
}

bool BetJournal::isRecorded(const std::string& key) {
    if (!m_keysRead) {
        m_keysRead = true;
        readRecentKeys();
    }
    return m_keys.count(key) > 0;
}

// The bets of the journal's end, so a record settled again after a restart is not written
// twice. The test game starts its issues afresh at every login, so its rows say nothing
// about the bets of this run.
void BetJournal::readRecentKeys() {
    FileDescriptor file{::open(m_file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) return;
    const off_t start = info.st_size > kRecentBytes ? info.st_size - kRecentBytes : 0;
    std::string tail(static_cast<std::size_t>(info.st_size - start), '\0');
    const ssize_t n = ::pread(file.fd, tail.data(), tail.size(), start);
    if (n <= 0) return;
    tail.resize(static_cast<std::size_t>(n));
    std::string_view text(tail);
    if (start > 0) {  // the first line may be cut
        const std::size_t cut = text.find('\n');
        if (cut == std::string_view::npos) return;
        text.remove_prefix(cut + 1);
    }
    for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        if (auto row = parseJournalRow(text.substr(0, end)))
            if (row->game != kTestGameId) m_keys.insert(betKey(*row));
        text.remove_prefix(end + 1);
    }
}

// One write of the whole row on a file opened for appending, then fsync. A new file gets
// the BOM and the header in the same write; a file whose last line was torn gets a line
// break first, so the new row stays whole; a short write is cut off again.
bool BetJournal::append(const std::string& row, std::string& error) const {
    FileDescriptor file{
        ::open(m_file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644)};
    struct stat info {};
    if (file.fd < 0 || ::fstat(file.fd, &info) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "不是普通文件";
        return false;
    }
    std::string bytes;
    if (info.st_size == 0) {
        bytes = std::string(kUtf8Bom) + kJournalHeader + "\n";
    } else {
        char last = '\n';
        FileDescriptor reader{::open(m_file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
        if (reader.fd >= 0 && ::pread(reader.fd, &last, 1, info.st_size - 1) == 1 && last != '\n')
            bytes = "\n";
    }
    bytes += row;
    if (!writeAllBytes(file.fd, bytes)) {
        error = std::strerror(errno ? errno : ENOSPC);
        if (::ftruncate(file.fd, info.st_size) != 0) error += "，文件末尾留有残行";
        return false;
    }
    if (::fsync(file.fd) != 0) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace brennix
