// Fuzzes the page parsers of the 快乐赚, 天天钻 and 比特吧97游 adapters: every page they ask
// for answers the input bytes (the Base64 pages their Base64 form). Every operation must
// end, and every draw it gives must be one clean item of the history hand-over.

#include "../tests/fakesites/Base64.h"
#include "sites/SiteAdapter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class EchoHttp final : public brennix::Http {
  public:
    explicit EchoHttp(std::string page)
        : m_page(std::move(page)), m_base64(brennix::test::base64Encode(m_page)) {}
    brennix::HttpResponse request(const std::string& url, brennix::HttpMethod, const std::string&,
                                  const std::string&) override {
        const bool encoded = url.find("getgameinfo") != std::string::npos ||
                             url.find("getinser") != std::string::npos;
        return {encoded ? m_base64 : m_page, 200, {}};
    }

  private:
    std::string m_page, m_base64;
};

void checkDraw(const brennix::SiteDraw& draw) {
    const std::string item = draw.handOver();
    std::size_t bars = 0, slashes = 0;
    for (char c : item) {
        bars += c == '|';
        slashes += c == '/';
    }
    if (draw.issue.empty() || bars != 2 || slashes != 1 || item.back() != '/') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    EchoHttp http(std::string(reinterpret_cast<const char*>(data), size));
    brennix::BetSlip slip;
    slip.issue = "100001";
    slip.stakes[13] = 100;
    slip.total = "100";
    for (const char* game : {"klzxy28", "ttzpc28", "btbkx28"}) {
        brennix::SiteContext site;
        site.gameId = game;
        site.gameCode = "luck";
        site.host = "fuzz.example.com";
        brennix::SiteAdapter& adapter = *brennix::siteAdapterFor(game);
        adapter.login(http, site, {"a@b", "p&w", "c"});
        for (int page : {1, 2})
            for (const brennix::SiteDraw& draw : adapter.historyPage(http, site, page).draws)
                checkDraw(draw);
        if (auto newest = adapter.poll(http, site).newest) checkDraw(*newest);
        adapter.countdown(http, site);
        adapter.submit(http, site, slip);
        adapter.betRecord(http, site);
    }
    return 0;
}
