#pragma once
// Small pieces the site adapter tests share: bet slips from box texts, draws of a fake game
// as the adapters give them, and request bodies matched by pattern.

#include "core/Text.h"
#include "fakesites/FakeGame.h"
#include "fakesites/FakeSite.h"
#include "sites/SiteAdapter.h"

#include <map>
#include <regex>
#include <string>
#include <vector>

namespace brennix::test {

inline SiteContext contextOf(std::string gameId, std::string gameCode, std::string host) {
    SiteContext site;
    site.gameId = std::move(gameId);
    site.gameCode = std::move(gameCode);
    site.host = std::move(host);
    return site;
}

// A slip as the board hands it over: the boxes as typed, the stakes cut to whole numbers,
// the total of the stakes.
inline BetSlip slipOf(int variant, const std::map<int, std::string>& boxes, long long issue) {
    BetSlip slip;
    slip.variant = variant;
    long long total = 0;
    for (const auto& [n, text] : boxes) {
        slip.boxes[static_cast<std::size_t>(n)] = text;
        slip.stakes[static_cast<std::size_t>(n)] = readWhole(text);
        total += readWhole(text);
    }
    slip.issue = std::to_string(issue);
    slip.total = std::to_string(total);
    return slip;
}

// A fake draw as an adapter reads it.
inline SiteDraw siteDrawOf(const FakeDraw& d, int variant) {
    if (variant == 10) return {std::to_string(d.issue), "", "", "", std::to_string(d.result)};
    return {std::to_string(d.issue), std::to_string(d.d1), std::to_string(d.d2),
            std::to_string(d.d3), std::to_string(d.result)};
}

inline std::vector<std::string> handOvers(const std::vector<SiteDraw>& draws) {
    std::vector<std::string> out;
    for (const auto& d : draws) out.push_back(d.handOver());
    return out;
}

inline std::vector<std::string> handOvers(const std::vector<FakeDraw>& draws, int variant) {
    std::vector<std::string> out;
    for (const auto& d : draws) out.push_back(siteDrawOf(d, variant).handOver());
    return out;
}

// The adapters of these sites add no header of their own: the session's four defaults go
// with every request, the Referer naming the request itself.
inline bool hasDefaultHeaders(const SentRequest& sent, const std::string& host) {
    return sent.header("Accept") == "*/*" && sent.header("Accept-Language") == "zh-cn" &&
           sent.header("Content-Type") == "application/x-www-form-urlencoded" &&
           sent.header("Referer") == "http://" + host + sent.target;
}

inline bool matches(const std::string& text, const std::string& pattern) {
    return std::regex_match(text, std::regex(pattern));
}

// An Http that answers one page for every address (the addresses hold random parts).
class SamePageHttp final : public Http {
  public:
    explicit SamePageHttp(std::string page) : m_page(std::move(page)) {}
    HttpResponse request(const std::string& url, HttpMethod, const std::string& body,
                         const std::string&) override {
        urls.push_back(url);
        bodies.push_back(body);
        return {m_page, 200, {}};
    }
    std::vector<std::string> urls, bodies;

  private:
    std::string m_page;
};

// Bytes that are no page: a fixed pseudo-random mix of markup pieces and binary.
inline std::string noisePage(unsigned seed, std::size_t size = 4096) {
    std::string out;
    unsigned x = seed * 2654435761u + 1;
    while (out.size() < size) {
        x = x * 1103515245u + 12345u;
        out += static_cast<char>((x >> 16) & 0xFF);
    }
    return out;
}

}  // namespace brennix::test
