// Scaffold: replaced by the site's adapter.
#include "sites/SiteAdapter.h"

namespace brennix {
namespace {

class DeShengSite final : public SiteAdapter {
  public:
    LoginResult login(Http&, const SiteContext&, const LoginInput&) override { return {}; }
    HistoryPage historyPage(Http&, const SiteContext&, int) override { return {}; }
    PollResult poll(Http&, const SiteContext&) override { return {}; }
    CountdownResult countdown(Http&, const SiteContext&) override { return {}; }
    SubmitResult submit(Http&, const SiteContext&, const BetSlip&) override { return {}; }
    RecordResult betRecord(Http&, const SiteContext&) override { return {}; }
};

}  // namespace

SiteAdapter& deShengSite() {
    static DeShengSite site;
    return site;
}

}  // namespace brennix
