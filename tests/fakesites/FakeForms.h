#pragma once
// What the site fakes share beyond FakeSite: reading the forms they receive, handing out
// and checking session cookies, and cutting their draws into result pages.

#include "core/Text.h"
#include "fakesites/Base64.h"
#include "fakesites/FakeForm.h"
#include "fakesites/FakeGame.h"

#include <cctype>
#include <httplib.h>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brennix::test {

// The fields of an application/x-www-form-urlencoded body (or query), in order: "+" is a
// space, %XX a byte; the bytes are GBK and come back as UTF-8.
inline std::vector<std::pair<std::string, std::string>> formFields(std::string_view body) {
    auto decode = [](std::string_view text) {
        std::string bytes;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '+') {
                bytes += ' ';
            } else if (text[i] == '%' && i + 2 < text.size() &&
                       std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                       std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
                bytes +=
                    static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            } else {
                bytes += text[i];
            }
        }
        return gbkToUtf8(bytes);
    };
    std::vector<std::pair<std::string, std::string>> fields;
    for (const std::string& item : splitNonEmpty(body, "&")) {
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos)
            fields.emplace_back(decode(item), "");
        else
            fields.emplace_back(decode(item.substr(0, eq)), decode(item.substr(eq + 1)));
    }
    return fields;
}

// The first field called `name` ("" without one).
inline std::string formField(std::string_view body, std::string_view name) {
    for (auto& [key, value] : formFields(body))
        if (key == name) return value;
    return {};
}

// Session cookies a fake hands out at login and looks for on later requests.
class FakeSessions {
  public:
    explicit FakeSessions(std::string cookieName) : m_name(std::move(cookieName)) {}
    // Opens a session and sets its cookie on the response.
    void open(httplib::Response& res) {
        std::lock_guard lock(m_mutex);
        std::string id = std::to_string(m_random()) + std::to_string(m_random());
        m_open.insert(id);
        res.set_header("Set-Cookie", m_name + "=" + id + "; path=/; HttpOnly");
    }
    bool knows(const httplib::Request& req) const {
        const std::string cookies = req.get_header_value("Cookie");
        std::lock_guard lock(m_mutex);
        for (const std::string& id : m_open)
            if (cookies.find(m_name + "=" + id) != std::string::npos) return true;
        return false;
    }
    void closeAll() {
        std::lock_guard lock(m_mutex);
        m_open.clear();
    }

  private:
    std::string m_name;
    mutable std::mutex m_mutex;
    std::mt19937 m_random{std::random_device{}()};
    std::set<std::string> m_open;
};

// The draws of result page `page` (1-based), `perPage` to a page, newest first.
inline std::vector<FakeDraw> pageOf(const std::vector<FakeDraw>& draws, int page, int perPage) {
    std::vector<FakeDraw> out;
    const long long first = static_cast<long long>(page - 1) * perPage;
    for (long long i = first;
         i >= 0 && i < first + perPage && i < static_cast<long long>(draws.size()); ++i)
        out.push_back(draws[static_cast<std::size_t>(i)]);
    return out;
}

}  // namespace brennix::test
