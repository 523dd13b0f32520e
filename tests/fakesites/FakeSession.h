#pragma once
// What the 得胜, 豆玩 and 聚享游 fakes share: the account they accept, the session cookie a
// login sets, form bodies read back (GBK percent-encoding, fields in their order) and the
// pages served as GBK.

#include "core/Text.h"

#include <array>
#include <atomic>
#include <httplib.h>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace brennix::test {

// The account a fake accepts (UTF-8, as the user types it).
struct FakeAccount {
    std::string account = "玩家@example.com";
    std::string password = "p&ss=w+rd%1";
    std::string captcha = "8361";
};

// One form field as the fake read it: name and value percent-decoded, GBK made UTF-8.
using FormField = std::pair<std::string, std::string>;

inline std::vector<FormField> formFields(const std::string& body) {
    std::vector<FormField> fields;
    std::size_t start = 0;
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string item = body.substr(start, end - start);
        if (!item.empty()) {
            std::size_t eq = item.find('=');
            std::string name = item.substr(0, eq);
            std::string value = eq == std::string::npos ? std::string() : item.substr(eq + 1);
            fields.emplace_back(gbkToUtf8(httplib::detail::decode_url(name, true)),
                                gbkToUtf8(httplib::detail::decode_url(value, true)));
        }
        start = end + 1;
    }
    return fields;
}

// The first value of `name`, or "" (absent fields read as empty).
inline std::string formField(const std::vector<FormField>& fields, const std::string& name) {
    for (const auto& [key, value] : fields)
        if (key == name) return value;
    return {};
}

// The login session: a login sets a fresh cookie, later pages are the user's only with it.
class FakeSessions {
  public:
    explicit FakeSessions(std::string cookieName) : m_name(std::move(cookieName)) {}
    // Opens a session and sets its cookie on the response; a `domain` shares it with the
    // other hosts of that domain.
    void open(httplib::Response& res, const std::string& domain = {}) {
        std::string id = "s" + std::to_string(++m_counter) + "x7f3a";
        {
            std::lock_guard lock(m_mutex);
            m_ids.push_back(id);
        }
        res.set_header("Set-Cookie", m_name + "=" + id + "; path=/; HttpOnly" +
                                         (domain.empty() ? "" : "; Domain=" + domain));
    }
    bool loggedIn(const httplib::Request& req) const {
        const std::string cookies = req.get_header_value("Cookie");
        std::lock_guard lock(m_mutex);
        for (const auto& id : m_ids)
            if (cookies.find(m_name + "=" + id) != std::string::npos) return true;
        return false;
    }
    // Ends every session, as a site does after a time or a login elsewhere.
    void endAll() {
        std::lock_guard lock(m_mutex);
        m_ids.clear();
    }

  private:
    std::string m_name;
    std::atomic<int> m_counter{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_ids;
};

// "1234567" -> "1,234,567", as the sites show coins.
inline std::string groupedCoins(long long coins) {
    std::string digits = std::to_string(coins < 0 ? -coins : coins);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return coins < 0 ? "-" + out : out;
}

// A bet form as the fake read it back.
struct ReceivedBet {
    std::string issue;
    std::vector<std::string> items;  // the amounts in the form's order, as sent
    std::string total;
    std::array<long long, 28> stakes{};  // by result
    bool accepted = false;
};

// The savepress form of 得胜 and 豆玩: "press" holds the amounts of results first..first+count-1,
// each followed by ","; "total" their sum. Stakes read as whole coins.
inline ReceivedBet readPressForm(const std::vector<FormField>& fields, int first, int count) {
    ReceivedBet bet;
    bet.issue = formField(fields, "no");
    bet.total = formField(fields, "total");
    std::string press = formField(fields, "press");
    for (std::size_t start = 0; start < press.size();) {
        std::size_t comma = press.find(',', start);
        if (comma == std::string::npos) comma = press.size();
        bet.items.push_back(press.substr(start, comma - start));
        start = comma + 1;
    }
    if (static_cast<int>(bet.items.size()) != count) return bet;
    for (int i = 0; i < count && first + i < 28; ++i)
        bet.stakes[static_cast<std::size_t>(first + i)] =
            readWhole(bet.items[static_cast<std::size_t>(i)]);
    return bet;
}

// The rows of page `n` (1-based) of a list shown `perPage` rows a page.
template <class T>
std::vector<T> pageRows(const std::vector<T>& all, int n, int perPage) {
    std::vector<T> rows;
    if (n < 1) return rows;
    const std::size_t first = static_cast<std::size_t>(n - 1) * static_cast<std::size_t>(perPage);
    for (std::size_t i = first; i < all.size() && i < first + static_cast<std::size_t>(perPage);
         ++i)
        rows.push_back(all[i]);
    return rows;
}

}  // namespace brennix::test
