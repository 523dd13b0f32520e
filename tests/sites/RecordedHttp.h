#pragma once
// An Http that answers recorded pages by URL and remembers what was asked, for parser tests
// without a server.

#include "sites/Http.h"

#include <map>
#include <string>
#include <vector>

namespace brennix::test {

class RecordedHttp final : public Http {
  public:
    struct Call {
        std::string url;
        HttpMethod method;
        std::string body;
        std::string headers;
    };
    // The bytes answered for `url` (exact match, query included).
    void answer(const std::string& url, std::string bytes) { m_pages[url] = std::move(bytes); }
    HttpResponse request(const std::string& url, HttpMethod method, const std::string& body,
                         const std::string& extraHeaders) override {
        calls.push_back({url, method, body, extraHeaders});
        auto it = m_pages.find(url);
        if (it == m_pages.end()) return {{}, 0, "no page for " + url};
        return {it->second, 200, {}};
    }
    std::vector<Call> calls;

  private:
    std::map<std::string, std::string> m_pages;
};

}  // namespace brennix::test
