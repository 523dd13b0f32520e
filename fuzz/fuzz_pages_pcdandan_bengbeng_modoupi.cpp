// Fuzzes the page parsers of PC蛋蛋, 蹦蹦网 and 魔豆皮: every request of every operation of
// every game is answered with the same arbitrary bytes. Nothing may crash or hang, and a
// parsed draw's sum stays that of three digits.

#include "sites/SiteAdapter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class SameAnswer final : public brennix::Http {
  public:
    explicit SameAnswer(std::string bytes) : m_bytes(std::move(bytes)) {}
    brennix::HttpResponse request(const std::string&, brennix::HttpMethod, const std::string&,
                                  const std::string&) override {
        return {m_bytes, 200, {}};
    }

  private:
    std::string m_bytes;
};

void checkDraw(const brennix::SiteDraw& draw) {
    if (draw.sum.size() > 2) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    SameAnswer http(std::string(reinterpret_cast<const char*>(data), size));
    struct Game {
        const char* id;
        const char* code;
    };
    for (Game game : {Game{"pc28", ""}, Game{"bbxy28", "luck"}, Game{"bbxy28", "sfluck"},
                      Game{"bbkx16", "happy"}, Game{"mdpjs28", "mdp"}, Game{"mdpbt28", "btc"}}) {
        brennix::SiteContext site;
        site.gameId = game.id;
        site.gameCode = game.code;
        site.host = "h";
        site.networkYear = 2016;
        brennix::SiteAdapter& adapter = *brennix::siteAdapterFor(game.id);
        adapter.login(http, site, {"a@b", "p&=", "c"});
        for (const brennix::SiteDraw& draw : adapter.historyPage(http, site, 1).draws)
            checkDraw(draw);
        brennix::PollResult poll = adapter.poll(http, site);
        if (poll.newest) checkDraw(*poll.newest);
        adapter.countdown(http, site);
        brennix::BetSlip slip;
        slip.stakes[3] = 10;
        slip.boxes[3] = "10";
        slip.issue = "100";
        slip.total = "10";
        adapter.submit(http, site, slip);
        adapter.betRecord(http, site);
    }
    return 0;
}
