#pragma once
// brennix-cli play on a game site: the game chosen as the menu chooses it, the captcha,
// the password (never from the command line), the login and history download, and the
// site's jobs run in order on the command's own thread with real, blocking requests.

#include "engine/Engine.h"
#include "engine/SiteJobQueue.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace brennix::cli {

class Arguments;

struct SiteLogin {
    std::string account;
    std::optional<std::string> captcha;  // --captcha; without it the picture is saved
};

// Bets run beside the loop, each on a thread of its own with its own request session, so
// that a slow answer never holds the polls; their steps run on the loop's thread in the
// order the bets were sent.
class SubmissionRunner {
  public:
    SubmissionRunner() = default;
    SubmissionRunner(const SubmissionRunner&) = delete;
    SubmissionRunner& operator=(const SubmissionRunner&) = delete;
    ~SubmissionRunner();

    void start(SiteJob job);
    // Runs the steps of the finished bets, oldest first. A bet that has not answered yet is
    // waited for once, up to `grace`: an answer in time keeps the log in the order of a
    // run without faults; a slower one is left running and collected later.
    void collect(std::chrono::milliseconds grace);
    // Waits for every bet still running (each within its request time-outs) and runs the
    // steps.
    void finishAll();
    bool empty() const { return m_running.empty(); }

  private:
    struct Running {
        std::thread thread;
        std::function<void()> step;
        bool done = false;
        bool waited = false;
    };
    std::deque<std::unique_ptr<Running>> m_running;
    std::mutex m_mutex;
    std::condition_variable m_doneChanged;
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
    // Runs the jobs the last tick or poll started, in order, and the steps of the bets
    // that answered.
    void runJobs();
    // Waits for the bets still running and logs their outcome (the end of a run).
    void finishSubmissions();

  private:
    std::string captchaText(const SiteLogin& options);
    std::filesystem::path saveCaptcha(const std::string& bytes) const;

    Engine& m_engine;
    // Every job but a bet runs in order on the loop's thread; a bet runs beside it.
    class Workers final : public SiteWorkers {
      public:
        explicit Workers(SitePlay& play) : m_play(play) {}
        void run(SiteJob job) override;

      private:
        SitePlay& m_play;
    };

    std::unique_ptr<Http> m_http;
    SiteJobQueue m_queue;
    SubmissionRunner m_submissions;
    Workers m_workers{*this};
    std::vector<Subscription> m_subscriptions;
};

// The password: BRENNIX_PASSWORD, or else the first line of standard input (at a terminal
// asked for on standard error without echo).
std::string readPassword();

}  // namespace brennix::cli
