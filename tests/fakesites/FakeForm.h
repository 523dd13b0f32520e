#pragma once
// What the site fakes need to read a request: an application/x-www-form-urlencoded body
// taken apart in order (values decoded from GBK), the session cookie, and a fresh session
// token per fake so that a cookie left by another fake on 127.0.0.1 never counts.

#include "core/Text.h"

#include <array>
#include <atomic>
#include <httplib.h>
#include <string>
#include <utility>
#include <vector>

namespace brennix::test {

class FormFields {
  public:
    FormFields() = default;
    explicit FormFields(const std::string& body) {
        std::size_t at = 0;
        while (at <= body.size() && !body.empty()) {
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
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& item : m_items) out.push_back(item.first);
        return out;
    }

    // Percent-decoding ("+" is a space) of GBK bytes, given back as UTF-8.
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

// A session token unique in this process: "s" + a counter + the port.
inline std::string newSessionToken(int port) {
    static std::atomic<int> counter{0};
    return "s" + std::to_string(++counter) + "p" + std::to_string(port);
}

// Whether the request carries the cookie `name` with `value`.
inline bool hasCookie(const httplib::Request& req, const std::string& name,
                      const std::string& value) {
    const std::string wanted = name + "=" + value;
    for (const auto& [key, header] : req.headers) {
        if (!equalsIgnoreCase(key, "Cookie")) continue;
        for (const std::string& piece : splitText(header, ";"))
            if (trimmed(piece) == wanted) return true;
    }
    return false;
}

inline void setCookie(httplib::Response& res, const std::string& name, const std::string& value) {
    res.set_header("Set-Cookie", name + "=" + value + "; path=/");
}

// A stake list of 28 amounts as the fakes read it back.
using Stakes = std::array<long long, 28>;

// The account a fake accepts. The password holds the characters a form must encode.
struct FakeAccount {
    std::string account = "player@qq.com";
    std::string password = "p&ss=1+2% 字";
    std::string captcha = "4821";
    std::string userId = "52088";
};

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
