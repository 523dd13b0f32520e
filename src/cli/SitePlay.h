#pragma once
// brennix-cli play on a game site: the game chosen as the menu chooses it, the captcha,
// the password (never from the command line), the login and history download, and the
// site's jobs run in order on the command's own thread with real, blocking requests.

#include "engine/Engine.h"
#include "engine/SiteJobQueue.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace brennix::cli {

class Arguments;

struct SiteLogin {
    std::string account;
    std::optional<std::string> captcha;  // --captcha; without it the picture is saved
};

class SitePlay {
  public:
    explicit SitePlay(Engine& engine);
    ~SitePlay();

    // --game ID [--code CODE]: the catalogue item, SiteHost from sever.ini.
    bool selectGame(const std::string& gameId, const std::optional<std::string>& code,
                    std::string& error);
    // The captcha, the password and the login with its history download; false when the
    // login failed (its message box was shown).
    bool login(const SiteLogin& options);
    // Runs the jobs the last tick or poll started, in order.
    void runJobs();

  private:
    std::string captchaText(const SiteLogin& options);
    std::filesystem::path saveCaptcha(const std::string& bytes) const;

    Engine& m_engine;
    std::unique_ptr<Http> m_http;
    SiteJobQueue m_queue;
    std::vector<Subscription> m_subscriptions;
};

// The password: BRENNIX_PASSWORD, or else the first line of standard input (at a terminal
// asked for on standard error without echo).
std::string readPassword();

}  // namespace brennix::cli
