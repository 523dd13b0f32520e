/*
 * An Http implementation over an httplib client. Each request splits the URL into host and path,
 * turns the CRLF-separated extra header text into headers, adds every cookie kept so far, and
 * sends a GET or a form-encoded POST. Any Set-Cookie values in the answer are then stored for the
 * next request. The cookie map is the only state carried from one call to the next.
 */
#pragma once
// TEMPORARY stand-in for HttpSession until it lands (not to be committed).
#include "sites/Http.h"
#include <httplib.h>
#include <map>
namespace brennix::test {
class ClientHttp final : public Http {
  public:
    HttpResponse request(const std::string& url, HttpMethod method, const std::string& body,
                         const std::string& extraHeaders) override {
        std::string rest = url.substr(url.find("://") + 3);
        std::string hostPort = rest.substr(0, rest.find('/'));
        std::string path = rest.size() > hostPort.size() ? rest.substr(hostPort.size()) : "/";
        httplib::Client client("http://" + hostPort);
        httplib::Headers headers;
        std::string line, all = extraHeaders;
        size_t at = 0;
        // Each CRLF-separated piece is one header, and the last piece needs no trailing CRLF. A
        // piece without a colon is skipped, and leading spaces are cut from the value.
        while (at <= all.size() && !all.empty()) {
            size_t end = all.find("\r\n", at);
            line = all.substr(at, end == std::string::npos ? std::string::npos : end - at);
            size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon), value = line.substr(colon + 1);
                while (!value.empty() && value[0] == ' ') value.erase(0, 1);
                if (name != "Content-Length" && name != "Host") headers.emplace(name, value);
            }
            if (end == std::string::npos) break;
            at = end + 2;
        }
        std::string cookie;
        // All kept cookies go in one header, as "a=1; b=2", in the map's key order.
        for (auto& [k, v] : m_cookies) cookie += (cookie.empty() ? "" : "; ") + k + "=" + v;
        if (!cookie.empty()) headers.emplace("Cookie", cookie);
        auto res = method == HttpMethod::Post
                       ? client.Post(path, headers, body, "application/x-www-form-urlencoded")
                       : client.Get(path, headers);
        // When no response arrives, the result has an empty body, status 0 and the error "failed".
        if (!res) return {{}, 0, "failed"};
        for (auto& [k, v] : res->headers)
            if (k == "Set-Cookie") {
                // Only the name=value part before the first ';' is kept, so attributes are
                // ignored. A later cookie with the same name replaces the earlier one. The header
                // name must match "Set-Cookie" exactly.
                std::string pair = v.substr(0, v.find(';'));
                m_cookies[pair.substr(0, pair.find('='))] = pair.substr(pair.find('=') + 1);
            }
        return {res->body, res->status, {}};
    }
  private:
    std::map<std::string, std::string> m_cookies;
};
}  // namespace brennix::test
