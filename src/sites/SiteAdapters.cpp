/*
 * Maps a GameId to its site's adapter and gives SiteContext its variant through the game rules'
 * variantOf. Each adapter is a function-local static returned by reference.
 */
#include "sites/SiteAdapter.h"

#include "core/GameRules.h"

namespace brennix {

// One per site, each in its own file.
SiteAdapter& pcDanDanSite();
SiteAdapter& bengBengSite();
SiteAdapter& moDouPiSite();
SiteAdapter& deShengSite();
SiteAdapter& douWanSite();
SiteAdapter& juXiangYouSite();
SiteAdapter& kuaiLeZhuanSite();
SiteAdapter& tianTianZuanSite();
SiteAdapter& biTeBaSite();

int SiteContext::variant() const { return static_cast<int>(variantOf(gameId)); }

// The tests run in order, and all but the first two match a piece anywhere in the id, so an id
// holding two pieces goes to the earlier test.
SiteAdapter* siteAdapterFor(const std::string& id) {
    auto has = [&](const char* piece) { return id.find(piece) != std::string::npos; };
    if (id == "pc28") return &pcDanDanSite();
    if (id == "bbxy28" || id == "bbkx16") return &bengBengSite();
    if (has("mdp")) return &moDouPiSite();
    if (has("dsw")) return &deShengSite();
    if (has("douwan")) return &douWanSite();
    if (has("jxy")) return &juXiangYouSite();
    if (has("klz")) return &kuaiLeZhuanSite();
    if (has("ttz")) return &tianTianZuanSite();
    if (has("btb")) return &biTeBaSite();
    // Any id that matches no test, including the test game, gets no adapter.
    return nullptr;
}

}  // namespace brennix
