#pragma once
// The ten status-bar fields as plain values; the even fields are fixed captions. Every
// value is made printable as it is set.

#include "core/Signal.h"

#include <array>
#include <string>

namespace brennix {

class StatusBar {
  public:
    static constexpr int kFields = 10;
    StatusBar();

    const std::string& field(int index) const {
        return m_fields.at(static_cast<std::size_t>(index));
    }
    // Field 7 shows an icon: sum + 5 in the status bar's own icon set; -1 for none.
    int sumIcon() const { return m_sumIcon; }

    void setAccount(const std::string& text) { set(1, text); }
    void setBalance(const std::string& text) { set(3, text); }
    void setIssue(const std::string& text) { set(5, text); }
    void setSumIcon(int sum);
    void setCountdown(const std::string& text) { set(9, text); }

    Signal<int> changed;  // field index

  private:
    void set(int index, const std::string& text);
    std::array<std::string, kFields> m_fields;
    int m_sumIcon = -1;
};

}  // namespace brennix
