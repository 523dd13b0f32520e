#pragma once
// What the modes read from the draw history: sums and digits of row k (0 = newest), where a
// row that does not exist, an empty cell or a missing digit reads as 0, plus the helpers
// for tail groups and remainder classes.

#include "core/DrawHistory.h"
#include "core/GameRules.h"

#include <array>
#include <string>

namespace brennix::modes {

class DrawInputs {
  public:
    explicit DrawInputs(const DrawHistory& history) : m_history(history) {}

    int rows() const { return m_history.rowCount(); }
    bool exists(int k) const { return k >= 0 && k < rows(); }
    // s_k: the sum of row k; 0 for a missing or pending row.
    int s(int k) const { return exists(k) && !m_history.isPending(k) ? m_history.sum(k) : 0; }
    // The first, second and last digit character of row k as a digit value 0..9, or -1 when
    // the row, or that character, is missing or not a digit (text comparisons match nothing).
    int aChar(int k) const { return digitChar(k, 0); }
    int bChar(int k) const { return digitChar(k, 1); }
    int cChar(int k) const { return digitChar(k, -1); }
    // a_k, b_k, c_k as numbers (missing reads as 0).
    int a(int k) const { return valueOf(aChar(k)); }
    int b(int k) const { return valueOf(bChar(k)); }
    int c(int k) const { return valueOf(cChar(k)); }
    // The last digit of row k's issue number, or -1 when the row is missing.
    int issueLastDigit(int k) const {
        if (!exists(k)) return -1;
        const std::string text = m_history.issueText(k);
        const char last = text.empty() ? '\0' : text.back();
        return last >= '0' && last <= '9' ? last - '0' : -1;
    }
    const std::string& gameId() const { return m_history.gameId(); }
    const DrawHistory& history() const { return m_history; }

  private:
    static int valueOf(int digit) { return digit < 0 ? 0 : digit; }
    int digitChar(int k, int index) const {
        if (!exists(k)) return -1;
        if (index >= 0) return m_history.digit(k, index);
        if (const int third = m_history.digit(k, 2); third >= 0) return third;  // the usual case
        const std::size_t count = m_history.digits(k).size();
        return count == 0 ? -1 : m_history.digit(k, static_cast<int>(count) - 1);
    }

    const DrawHistory& m_history;
};

// Results 0..27 whose last digit is t: {t, t+10, t+20}.
inline ResultSet tailGroup(int t) {
    ResultSet set;
    if (t < 0 || t > 9) return set;
    for (int n = t; n < 28; n += 10) set.set(static_cast<std::size_t>(n));
    return set;
}

// Results 0..27 with n mod m = r (m = 1 .. 10), from a table built once.
inline ResultSet remainderClass(int r, int m) {
    static const auto classes = [] {
        std::array<std::array<ResultSet, 10>, 11> table{};
        for (std::size_t modulus = 1; modulus <= 10; ++modulus)
            for (std::size_t n = 0; n < 28; ++n) table[modulus][n % modulus].set(n);
        return table;
    }();
    if (m < 1 || m > 10 || r < 0 || r >= m) return {};
    return classes[static_cast<std::size_t>(m)][static_cast<std::size_t>(r)];
}

// Results low..high (clipped to 0..27).
inline ResultSet rangeSet(int low, int high) {
    ResultSet set;
    for (int n = low < 0 ? 0 : low; n <= high && n < 28; ++n) set.set(static_cast<std::size_t>(n));
    return set;
}

inline ResultSet setOf(std::initializer_list<int> members) {
    ResultSet set;
    for (int n : members)
        if (n >= 0 && n < 28) set.set(static_cast<std::size_t>(n));
    return set;
}

inline void add(ResultSet& set, int n) {
    if (n >= 0 && n < 28) set.set(static_cast<std::size_t>(n));
}

inline void remove(ResultSet& set, int n) {
    if (n >= 0 && n < 28) set.reset(static_cast<std::size_t>(n));
}

}  // namespace brennix::modes
