/*
 * Reads text of the form "Y-M-D h:m:s" into a WallTime, reads the machine's local time into the
 * same kind of value, and lets NetworkClock hold such a time and print it back. Local wall-clock
 * fields are placed directly on the system clock's day count, with no zone conversion, so parsed
 * and local times compare with each other. NetworkClock changes its time only when the text
 * parses.
 */
#include "sites/OutsideClock.h"

#include "core/Text.h"

#include <cstdio>

namespace brennix {
namespace {

using namespace std::chrono;

// A field of 1 to 4 digits (blanks around it allowed), else -1.
int fieldValue(std::string_view text) {
    // Four digits at most keeps the value under 10000, so it cannot overflow: " 07" gives 7, and
    // "12345" or "7a" give -1.
    std::string field = trimmed(text);
    if (field.empty() || field.size() > 4) return -1;
    int value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<WallTime> parseWallTime(std::string_view text) {
    // The date comes before the first space and the clock after it; each must split into exactly
    // three fields.
    const std::size_t space = text.find(' ');
    if (space == std::string_view::npos) return std::nullopt;
    const auto date = splitText(text.substr(0, space), "-");
    const auto clock = splitText(text.substr(space + 1), ":");
    if (date.size() != 3 || clock.size() != 3) return std::nullopt;
    int f[6];
    for (int i = 0; i < 3; ++i) {
        f[i] = fieldValue(date[static_cast<std::size_t>(i)]);
        f[i + 3] = fieldValue(clock[static_cast<std::size_t>(i)]);
    }
    for (int v : f)
        if (v < 0) return std::nullopt;
    const year_month_day day{year{f[0]}, month{static_cast<unsigned>(f[1])},
                             std::chrono::day{static_cast<unsigned>(f[2])}};
    // day.ok() rejects a month 13 or a day 31 in a 30-day month. A seconds field of 60 is refused.
    if (f[0] < 1970 || !day.ok() || f[3] > 23 || f[4] > 59 || f[5] > 59) return std::nullopt;
    return sys_days{day} + hours{f[3]} + minutes{f[4]} + seconds{f[5]};
}

WallTime localWallTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The broken-down local fields are then counted as if they were on the system clock, matching
    // parseWallTime.
    localtime_r(&now, &local);
    const year_month_day day{year{local.tm_year + 1900},
                             month{static_cast<unsigned>(local.tm_mon + 1)},
                             std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
    return sys_days{day} + hours{local.tm_hour} + minutes{local.tm_min} + seconds{local.tm_sec};
}

bool NetworkClock::set(std::string_view text) {
    std::optional<WallTime> time = parseWallTime(text);
    if (!time) return false;
    // A text that fails to parse leaves the previous time unchanged.
    m_time = *time;
    return true;
}

int NetworkClock::year() const {
    return static_cast<int>(year_month_day{floor<days>(m_time)}.year());
}

std::string NetworkClock::text() const {
    const sys_days day = floor<days>(m_time);
    const year_month_day date{day};
    // hh_mm_ss splits the time since midnight into hours, minutes and seconds for printing.
    const hh_mm_ss<seconds> clock{m_time - day};
    char out[96];
    std::snprintf(out, sizeof out, "%04d-%02u-%02u %02ld:%02ld:%02ld",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<long>(clock.hours().count()),
                  static_cast<long>(clock.minutes().count()),
                  static_cast<long>(clock.seconds().count()));
    return out;
}

}  // namespace brennix
