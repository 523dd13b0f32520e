#pragma once
// The message log: time-stamped coloured lines; more than 500 lines reset it.

#include "core/Signal.h"

#include <functional>
#include <string>
#include <vector>

namespace brennix {

// Windows colour values (blue * 65536 + green * 256 + red) used by the log.
namespace colour {
inline constexpr int kBlack = 0;
inline constexpr int kDarkRed = 128;
inline constexpr int kRed = 255;
inline constexpr int kOrange = 33023;
inline constexpr int kOlive = 32896;
inline constexpr int kGrey = 8421504;
inline constexpr int kGreyGreen = 8429696;
inline constexpr int kNavy = 8388608;
inline constexpr int kPurple = 8388736;
inline constexpr int kBlue = 16711680;
inline constexpr int kViolet = 16711824;
inline constexpr int kLightBlue = 16744576;
}  // namespace colour

struct LogLine {
    std::string time;  // "HH:MM:SS"
    int colour = 0;
    std::string text;
    // Set only as lineAdded tells it: the line takes the place of the pane's last line (a
    // progress line that updates); a stream of the log still writes it as a line of its own.
    bool replacesPrevious = false;
};

class MessageLog {
  public:
    static constexpr std::size_t kMaxLines = 500;

    // The clock gives the time of day as "HH:MM:SS"; the default reads the local time.
    using Clock = std::function<std::string()>;
    explicit MessageLog(Clock clock = {});

    // Appends one message, made printable (printableText: a line break inside it becomes a
    // space, so every message is one line). When the pane then holds more than kMaxLines
    // lines, it is replaced by the reset notice: lineAdded still tells the message, then
    // reset tells the notice.
    void log(const std::string& text, int colour) { log(std::string(text), colour); }
    void log(std::string&& text, int colour);
    // A progress message (the page a download has reached): while the pane's last line is
    // one as well, it takes that line's place, so a long download shows one line that
    // updates instead of pushing the pane towards its reset.
    void logProgress(std::string text, int colour);
    const std::vector<LogLine>& lines() const { return m_lines; }
    void setClock(Clock clock);

    Signal<const LogLine&> lineAdded;  // after a line was appended
    Signal<const LogLine&> reset;      // the pane was replaced by the 500-line notice

  private:
    Clock m_clock;
    std::vector<LogLine> m_lines;
    bool m_progressLast = false;  // the pane's last line is a progress message
    std::size_t m_resets = 0;
};

std::string localTimeText();  // "HH:MM:SS" of now

}  // namespace brennix
