#pragma once
// Every game of the game menu on its fake site, behind one face: start the fake of a menu
// item, read its address, its draw game and the account it accepts. The command-line
// tests play every game through it and brennix-fakesite serves one by hand.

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
#include "sites/GameCatalogue.h"

#include <filesystem>
#include <memory>
#include <string>

namespace brennix::test {

// What a user types to log in to a fake.
struct FakeLogin {
    std::string account;
    std::string password;
    std::string captcha;
};

class RunningFake {
  public:
    virtual ~RunningFake() = default;
    virtual std::string host() const = 0;  // the SiteHost to put in sever.ini
    virtual FakeGame& game() = 0;
    virtual FakeSite& site() = 0;
    virtual FakeLogin login() const = 0;
    // The authority a client must trust (BRENNIX_CA_FILE) for an https fake, else empty.
    std::string authorityFile;
};

namespace detail {

template <class Fake>
FakeLogin loginOf(const Fake& fake) {
    if constexpr (requires { Fake::kAccount; }) {
        return {Fake::kAccount, Fake::kPassword, Fake::kCaptcha};
    } else if constexpr (requires { fake.account(); }) {
        const FakeAccount& a = fake.account();
        return {a.account, a.password, a.captcha};
    } else {
        return {fake.account.account, fake.account.password, fake.account.captcha};
    }
}

template <class Fake>
class Running final : public RunningFake {
  public:
    template <class... Args>
    explicit Running(Args&&... args) : m_fake(std::forward<Args>(args)...) {}
    std::string host() const override { return m_fake.site().host(); }
    FakeGame& game() override { return m_fake.game(); }
    FakeSite& site() override { return m_fake.site(); }
    FakeLogin login() const override { return loginOf(m_fake); }

  private:
    mutable Fake m_fake;
};

}  // namespace detail

// The fake of a menu item (its sever.ini section says which site), or null for an item
// no fake serves. An https fake writes its certificates into `folder`.
inline std::unique_ptr<RunningFake> startFake(const GameChoice& choice,
                                              const std::filesystem::path& folder) {
    using detail::Running;
    const std::string& s = choice.section;
    const std::string& code = choice.gameCode;
    if (s == "pc蛋蛋") return std::make_unique<Running<PcDanDanFake>>();
    if (s == "蹦蹦网") return std::make_unique<Running<BengBengFake>>(code);
    if (s == "魔豆皮") return std::make_unique<Running<MoDouPiFake>>(code);
    if (s == "得胜28") return std::make_unique<Running<DeShengFake>>(code);
    if (s == "豆玩28") return std::make_unique<Running<DouWanFake>>(code);
    if (s == "聚享游") return std::make_unique<Running<JuXiangYouFake>>(code);
    if (s == "快乐赚") return std::make_unique<Running<KuaiLeZhuanFake>>(code);
    if (s == "比特吧97游") return std::make_unique<Running<BiTeBaFake>>(code);
    if (s == "天天钻") {
        const TestCertificates certificates = makeTestCertificates(folder, "fakesite");
        auto fake = std::make_unique<Running<TianTianZuanFake>>(code, certificates);
        fake->authorityFile = certificates.authorityFile;
        return fake;
    }
    return nullptr;
}

// The menu item of a game id and, when given, game code.
inline const GameChoice* menuItem(const std::string& gameId, const std::string& code = {}) {
    for (const GameChoice& choice : gameCatalogue())
        if (choice.gameId == gameId && (code.empty() || choice.gameCode == code)) return &choice;
    return nullptr;
}

}  // namespace brennix::test
