// Fuzzes the page parsers of 得胜, 豆玩 and 聚享游 with arbitrary bytes answered for every
// request: login, history, poll, countdown and record must end without a fault, and every
// history row they give has an issue.

#include "sites/SiteAdapter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class SamePage final : public brennix::Http {
  public:
    explicit SamePage(std::string page) : m_page(std::move(page)) {}
    brennix::HttpResponse request(const std::string&, brennix::HttpMethod, const std::string&,
                                  const std::string&) override {
        return {m_page, 200, {}};
    }

  private:
    std::string m_page;
};

struct Game {
    const char* id;
    const char* code;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    SamePage http(std::string(reinterpret_cast<const char*>(data), size));
    static const Game games[] = {{"dswbj28", "4"},
                                 {"douwandd28", "3"},
                                 {"douwanjs10", "15"},
                                 {"jxypc28", "Luck28"},
                                 {"jxyfk28", "Speed28"}};
    for (const Game& game : games) {
        brennix::SiteContext site;
        site.gameId = game.id;
        site.gameCode = game.code;
        site.host = "fuzz.example";
        brennix::SiteAdapter& adapter = *brennix::siteAdapterFor(site.gameId);
        adapter.login(http, site, {"a@b", "p", "c"});
        for (const auto& draw : adapter.historyPage(http, site, 1).draws)
            if (draw.issue.empty()) std::abort();
        adapter.poll(http, site);
        adapter.countdown(http, site);
        adapter.betRecord(http, site);
    }
    return 0;
}
