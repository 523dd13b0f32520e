// Every game of the game menu on its fake site: the one place that compiles all nine fakes.

#include "fakesites/FakeSites.h"

#include "fakesites/BengBengFake.h"
#include "fakesites/BiTeBaFake.h"
#include "fakesites/DeShengFake.h"
#include "fakesites/DouWanFake.h"
#include "fakesites/JuXiangYouFake.h"
#include "fakesites/KuaiLeZhuanFake.h"
#include "fakesites/MoDouPiFake.h"
#include "fakesites/PcDanDanFake.h"
#include "fakesites/TestCertificates.h"
#include "fakesites/TianTianZuanFake.h"

#include <utility>

namespace brennix::test {

namespace detail {

// Puts a fake of any type behind RunningFake by forwarding each accessor to the fake's own site(),
// game(), sessions() and account(), so each fake type needs those members.
template <class Fake>
class Running final : public RunningFake {
  public:
    template <class... Args>
    explicit Running(Args&&... args) : m_fake(std::forward<Args>(args)...) {
        // The account's captcha becomes the code the fake's pictures show, the same code login()
        // reports to whoever plays it.
        m_fake.sessions().showCaptcha(m_fake.account().captcha);
    }
    std::string host() const override { return m_fake.site().host(); }
    FakeGame& game() override { return m_fake.game(); }
    FakeSite& site() override { return m_fake.site(); }
    FakeSessions& sessions() override { return m_fake.sessions(); }
    FakeAccount login() const override { return m_fake.account(); }

  private:
    // Mutable lets the const login() call account() on the fake even where that accessor is not
    // const.
    mutable Fake m_fake;
};

}  // namespace detail

// The fake is chosen by exact match of the item's section; PC蛋蛋 takes only the layout, every other
// fake the game code too, and a section that matches none gives null.
std::unique_ptr<RunningFake> startFake(const GameChoice& choice,
                                       const std::filesystem::path& folder, Layout layout) {
    using detail::Running;
    const std::string& s = choice.section;
    const std::string& code = choice.gameCode;
    if (s == "pc蛋蛋") {
        auto fake = std::make_unique<Running<PcDanDanFake>>(layout);
        // The page state goes into settings, which brennix-fakesite writes under config.ini's
        // [setting].
        fake->settings = {{"pcviewstate", PcDanDanFake::kPageState}};
        return fake;
    }
    if (s == "蹦蹦网") return std::make_unique<Running<BengBengFake>>(code, layout);
    if (s == "魔豆皮") return std::make_unique<Running<MoDouPiFake>>(code, layout);
    if (s == "得胜28") return std::make_unique<Running<DeShengFake>>(code, layout);
    if (s == "豆玩28") return std::make_unique<Running<DouWanFake>>(code, layout);
    if (s == "聚享游") return std::make_unique<Running<JuXiangYouFake>>(code, layout);
    if (s == "快乐赚") return std::make_unique<Running<KuaiLeZhuanFake>>(code, layout);
    if (s == "比特吧97游") return std::make_unique<Running<BiTeBaFake>>(code, layout);
    if (s == "天天钻") {
        // The https fake writes its certificates into `folder`, and its authority file is kept so
        // a client can be told to trust it.
        const TestCertificates certificates = makeTestCertificates(folder, "fakesite");
        auto fake = std::make_unique<Running<TianTianZuanFake>>(code, certificates, layout);
        fake->authorityFile = certificates.authorityFile;
        return fake;
    }
    return nullptr;
}

}  // namespace brennix::test
