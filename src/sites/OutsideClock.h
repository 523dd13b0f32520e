#pragma once
// The network clock: a date and time set at start-up from the time page (or from the local
// clock when the page cannot be read) and moved on one second every second by the host.
// Its year completes PC蛋蛋's round time.

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace brennix {

// A wall-clock date and time, without a time zone.
using WallTime = std::chrono::sys_seconds;

// "2016-7-3 9:5:7" or "2016-07-03 09:05:07": year, month, day, hour, minute, second as
// whole numbers; nothing when a field is missing or out of its range.
std::optional<WallTime> parseWallTime(std::string_view text);
// The local clock's date and time now.
WallTime localWallTime();

class NetworkClock {
  public:
    NetworkClock() : m_time(localWallTime()) {}

    // Sets the clock from the time page's text; false (the clock unchanged) when it is
    // not a date and time.
    bool set(std::string_view text);
    void setTime(WallTime time) { m_time = time; }
    void advanceSecond() { m_time += std::chrono::seconds(1); }

    WallTime time() const { return m_time; }
    int year() const;          // networkYear
    std::string text() const;  // "2016-07-03 09:05:07"

  private:
    WallTime m_time;
};

}  // namespace brennix
