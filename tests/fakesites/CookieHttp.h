/*
 * Implements Http::request with a new httplib client for each call, while cookies persist across
 * calls in m_cookies. Each call splits the URL, turns extraHeaders lines into headers, adds every
 * stored cookie, and sends a GET or a form POST. It then stores the Set-Cookie pairs from the
 * reply. Failures come back as status 0 with an error text.
 */
#pragma once
// A plain http client with its own cookie jar, standing in for HttpSession in the site
// tests: it sends what the adapter gives and keeps the cookies the fake sets.

#include "sites/Http.h"

#include <httplib.h>
#include <map>
#include <string>

namespace brennix::test {

class CookieHttp final : public Http {
  public:
    HttpResponse request(const std::string& url, HttpMethod method, const std::string& body = {},
                         const std::string& extraHeaders = {}) override {
        const std::string prefix = "http://";
        // Only plain http URLs are handled; anything else, https included, returns status 0.
        if (url.rfind(prefix, 0) != 0) return {{}, 0, "unsupported url"};
        const std::size_t slash = url.find('/', prefix.size());
        const std::string hostPort = url.substr(prefix.size(), slash - prefix.size());
        const std::string path = slash == std::string::npos ? "/" : url.substr(slash);
        httplib::Client client("http://" + hostPort);
        client.set_connection_timeout(2);
        client.set_read_timeout(5);
        httplib::Headers headers;
        for (std::string line : splitLines(extraHeaders)) {
            const std::size_t colon = line.find(':');
            if (colon != std::string::npos)
                headers.emplace(line.substr(0, colon), trimmedValue(line.substr(colon + 1)));
        }
        std::string cookie;
        // Cookies go out in name order, since the map is sorted, and the header keeps a trailing
        // "; ".
        for (const auto& [name, value] : m_cookies) cookie += name + "=" + value + "; ";
        if (!cookie.empty()) headers.emplace("Cookie", cookie);
        auto result = method == HttpMethod::Post
                          ? client.Post(path, headers, body, "application/x-www-form-urlencoded")
                          : client.Get(path, headers);
        if (!result) return {{}, 0, "request failed: " + httplib::to_string(result.error())};
        for (const auto& [key, value] : result->headers) {
            // The header name is matched with exact case.
            if (key != "Set-Cookie") continue;
            // Attributes after the first ";" are dropped, and a later cookie with the same name
            // overwrites the earlier one.
            const std::string pair = value.substr(0, value.find(';'));
            const std::size_t eq = pair.find('=');
            if (eq != std::string::npos) m_cookies[pair.substr(0, eq)] = pair.substr(eq + 1);
        }
        return {result->body, result->status, {}};
    }

  private:
    // Splits on CRLF only. A trailing CRLF adds no empty last entry, but an empty line in the
    // middle does, and the caller skips it because it has no colon.
    static std::vector<std::string> splitLines(const std::string& text) {
        std::vector<std::string> out;
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find("\r\n", at);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        return out;
    }
    // Removes leading spaces only; tabs and trailing spaces stay.
    static std::string trimmedValue(const std::string& text) {
        const std::size_t first = text.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first);
    }
    std::map<std::string, std::string> m_cookies;
};

}  // namespace brennix::test
