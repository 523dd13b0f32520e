/*
 * Implements Http by opening a new cpp-httplib client for each call, sending the stored cookies
 * and storing any the reply sets. Every call on one object shares one mutex-guarded jar, so an
 * instance acts as a single browser session across several fake sites. Connection failures and
 * non-http addresses come back as a response with status 0 and an error text.
 */
#pragma once
// A plain Http over cpp-httplib's client for the fake sites on 127.0.0.1: one cookie jar
// (name=value, no attributes), redirects followed. Only for tests.

#include "sites/Http.h"

#include <httplib.h>
#include <map>
#include <mutex>
#include <string>

namespace brennix::test {

class LoopbackHttp final : public Http {
  public:
    // extraHeaders is ignored; each call sends only Referer, set to the address itself, and the
    // Cookie header.
    HttpResponse request(const std::string& url, HttpMethod method, const std::string& body,
                         const std::string& extraHeaders) override {
        (void)extraHeaders;
        const std::string scheme = "http://";
        if (url.rfind(scheme, 0) != 0) return {{}, 0, "unsupported address"};
        std::size_t slash = url.find('/', scheme.size());
        std::string hostPort = url.substr(scheme.size(), slash - scheme.size());
        std::string target = slash == std::string::npos ? "/" : url.substr(slash);
        std::size_t colon = hostPort.rfind(':');
        std::string host = hostPort.substr(0, colon);
        int port = colon == std::string::npos ? 80 : std::stoi(hostPort.substr(colon + 1));
        if (host.ends_with(".localhost")) host = "127.0.0.1";
        httplib::Client client(host, port);
        client.set_connection_timeout(5);
        client.set_read_timeout(5);
        httplib::Headers headers{{"Referer", url}};
        {
            // The jar is read under the lock and released before the round trip, then locked again
            // to store new cookies.
            std::lock_guard lock(m_mutex);
            std::string cookie;
            for (const auto& [name, value] : m_cookies)
                cookie += (cookie.empty() ? "" : "; ") + name + "=" + value;
            if (!cookie.empty()) headers.emplace("Cookie", cookie);
        }
        // Posts always go out as form-urlencoded, whatever the body holds.
        auto result = method == HttpMethod::Post ? client.Post(target.c_str(), headers, body,
                                                               "application/x-www-form-urlencoded")
                                                 : client.Get(target.c_str(), headers);
        if (!result) return {{}, 0, "no connection to " + hostPort};
        std::lock_guard lock(m_mutex);
        // Only the name=value part before the first ; is kept, and a repeated name overwrites the
        // stored value. Expiry and other attributes are ignored, so no cookie is ever dropped from
        // the jar.
        for (const auto& [key, value] : result->headers) {
            if (key != "Set-Cookie") continue;
            std::string pair = value.substr(0, value.find(';'));
            std::size_t eq = pair.find('=');
            if (eq != std::string::npos) m_cookies[pair.substr(0, eq)] = pair.substr(eq + 1);
        }
        return {result->body, result->status, {}};
    }

  private:
    std::mutex m_mutex;
    // Cookie name to value, sent on every later request whatever its host.
    std::map<std::string, std::string> m_cookies;
};

}  // namespace brennix::test
