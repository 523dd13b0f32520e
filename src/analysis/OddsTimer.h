#pragma once
// The odds timer "时钟赔率" as rules on the host's clock: its period follows
// "是否开启赔率分析" and "赔率刷新周期", and the host tells it how much time passed.

#include "core/Signal.h"

#include <string_view>

namespace brennix {

class Settings;

class OddsTimer {
  public:
    // "赔率刷新周期" x 1000 ms while "是否开启赔率分析" is ticked; 0 (stopped) otherwise or
    // for a period that is not above 0.
    static long periodFor(bool enabled, std::string_view periodText);
    static long periodFor(const Settings& settings);

    // A changed period starts counting afresh; the same period keeps counting.
    void setPeriod(long milliseconds);
    long period() const { return m_period; }
    bool running() const { return m_period > 0; }

    // The host's clock moved on; gives the number of ticks that fell due.
    int advance(long milliseconds);

    Signal<long> periodChanged;  // for hosts with a timer of their own

  private:
    long m_period = 0;
    long m_elapsed = 0;
};

}  // namespace brennix
