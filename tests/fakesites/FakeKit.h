#pragma once
// What every fake site is made of beyond FakeSite: the forms it receives taken apart in
// order, its sessions (the login cookie and the captcha each session fetched), the bet
// forms it read back, pages of rows and coins written as the pages write them.

#include "core/Text.h"
#include "fakesites/FakeAccount.h"

#include <array>
#include <atomic>
#include <httplib.h>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace brennix::test {

// An application/x-www-form-urlencoded body (or query) taken apart in order: "+" is a
// space, %XX a byte; the bytes are GBK and come back as UTF-8.
class FormFields {
  public:
    FormFields() = default;
    explicit FormFields(const std::string& body) {
        for (std::size_t at = 0; at < body.size();) {
            std::size_t end = body.find('&', at);
            if (end == std::string::npos) end = body.size();
            const std::string item = body.substr(at, end - at);
            const std::size_t eq = item.find('=');
            m_items.emplace_back(decode(item.substr(0, eq)), eq == std::string::npos
                                                                 ? std::string()
                                                                 : decode(item.substr(eq + 1)));
            at = end + 1;
        }
    }
    // The first value of a field ("" when absent).
    std::string value(const std::string& name) const {
        for (const auto& [key, val] : m_items)
            if (key == name) return val;
        return {};
    }
    bool has(const std::string& name) const {
        for (const auto& item : m_items)
            if (item.first == name) return true;
        return false;
    }
    // Every value of a repeated field, in order.
    std::vector<std::string> values(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& [key, val] : m_items)
            if (key == name) out.push_back(val);
        return out;
    }
    int count(const std::string& name) const { return static_cast<int>(values(name).size()); }
    const std::vector<std::pair<std::string, std::string>>& items() const { return m_items; }

    static std::string decode(const std::string& text) {
        std::string bytes;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '+') {
                bytes += ' ';
            } else if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) &&
                       isHex(text[i + 2])) {
                bytes += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
                i += 2;
            } else {
                bytes += text[i];
            }
        }
        return gbkToUtf8(bytes);
    }

  private:
    static bool isHex(char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    }
    static int hexValue(char c) {
        return c <= '9' ? c - '0' : (c >= 'a' ? c - 'a' + 10 : c - 'A' + 10);
    }
    std::vector<std::pair<std::string, std::string>> m_items;
};

// The value of the cookie `name` the request carries ("" without one).
inline std::string cookieOf(const httplib::Request& req, const std::string& name) {
    for (const auto& [key, header] : req.headers) {
        if (!equalsIgnoreCase(key, "Cookie")) continue;
        for (const std::string& piece : splitText(header, ";")) {
            const std::string item = trimmed(piece);
            if (item.size() > name.size() && item.compare(0, name.size(), name) == 0 &&
                item[name.size()] == '=')
                return item.substr(name.size() + 1);
        }
    }
    return {};
}

// The sessions of one fake under its session cookie. Each captcha picture carries a fresh
// random code for the session that fetched it (a request without the cookie starts a
// session); a login must come with that session's cookie and that code, and every attempt
// uses the code up. A login that passes opens a new session, the user's. Tokens and codes
// are unique in the process, so a cookie or code of another fake never counts.
class FakeSessions {
  public:
    explicit FakeSessions(std::string cookieName) : m_name(std::move(cookieName)) {}

    // A fresh code for the request's session, its cookie set on `res` when it had none.
    std::string newCaptcha(const httplib::Request& req, httplib::Response& res) {
        std::string token = cookieOf(req, m_name);
        std::lock_guard lock(m_mutex);
        if (token.empty()) {
            token = newToken();
            res.set_header("Set-Cookie", m_name + "=" + token + "; path=/; HttpOnly");
        }
        std::string code = m_fixedCode;
        while (code.empty() || (m_fixedCode.empty() && m_issued.count(code))) code = randomCode();
        m_issued.insert(code);
        m_captchas[token] = code;
        m_shown = code;
        return code;
    }
    // Whether `code` is the one the request's session fetched last; used up either way.
    bool captchaMatches(const httplib::Request& req, const std::string& code) {
        const std::string token = cookieOf(req, m_name);
        std::lock_guard lock(m_mutex);
        const auto it = m_captchas.find(token);
        if (token.empty() || it == m_captchas.end()) return false;
        const bool same = it->second == code;
        m_captchas.erase(it);
        return same;
    }
    // The code the newest picture shows, as a user reads it off the picture.
    std::string shownCaptcha() const {
        std::lock_guard lock(m_mutex);
        return m_shown;
    }
    // Every later picture shows `code`: for a test that must tell another program the code
    // before that program fetches the picture. The code stays bound to the session.
    void showCaptcha(std::string code) {
        std::lock_guard lock(m_mutex);
        m_fixedCode = std::move(code);
    }

    // Opens the user's session and sets its cookie; a `domain` shares it with the other
    // hosts of that domain.
    void open(httplib::Response& res, const std::string& domain = {}) {
        std::lock_guard lock(m_mutex);
        const std::string token = newToken();
        m_users.insert(token);
        res.set_header("Set-Cookie", m_name + "=" + token + "; path=/; HttpOnly" +
                                         (domain.empty() ? "" : "; Domain=" + domain));
    }
    bool loggedIn(const httplib::Request& req) const {
        const std::string token = cookieOf(req, m_name);
        std::lock_guard lock(m_mutex);
        return m_users.count(token) > 0;
    }
    // Ends every session, as a site does after a time or a login elsewhere.
    void endAll() {
        std::lock_guard lock(m_mutex);
        m_users.clear();
    }

  private:
    std::string newToken() {
        static std::atomic<int> counter{0};
        return "s" + std::to_string(++counter) + "r" + std::to_string(m_random() % 1000000);
    }
    std::string randomCode() {
        static constexpr char kSymbols[] = "23456789abcdefghjkmnpqrstuvwxyz";
        std::string code;
        for (int i = 0; i < 4; ++i) code += kSymbols[m_random() % (sizeof kSymbols - 1)];
        return code;
    }

    std::string m_name;
    mutable std::mutex m_mutex;
    std::mt19937 m_random{std::random_device{}()};
    std::set<std::string> m_users;
    std::map<std::string, std::string> m_captchas;  // session token -> its newest code
    std::set<std::string> m_issued;
    std::string m_shown, m_fixedCode;
};

// A stake list of 28 amounts as the fakes read it back.
using Stakes = std::array<long long, 28>;

// A bet form as the fake read it back.
struct ReceivedBet {
    std::string issue;
    std::vector<std::string> items;  // the amounts in the form's order, as sent
    std::string total;
    Stakes stakes{};  // by result, read as whole coins
    bool accepted = false;
};

// The bet forms a fake read back, in order: its server thread adds, the test reads.
class ReceivedBets {
  public:
    void add(const ReceivedBet& bet) {
        std::lock_guard lock(m_mutex);
        m_bets.push_back(bet);
    }
    std::vector<ReceivedBet> all() const {
        std::lock_guard lock(m_mutex);
        return m_bets;
    }

  private:
    mutable std::mutex m_mutex;
    std::vector<ReceivedBet> m_bets;
};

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

// The GBK byte length of a UTF-8 text.
inline std::size_t gbkLength(const std::string& utf8) { return utf8ToGbk(utf8).size(); }

// "1234567" -> "1,234,567", as the pages show coins.
inline std::string grouped(long long value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace brennix::test
