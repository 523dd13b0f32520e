#pragma once
// The blocking half of every site operation, as plain function objects. Each job carries
// copies of its inputs, runs on a worker (or in order on the CLI's thread) with an Http,
// and gives a plain outcome; the site session applies that outcome on the engine's thread.

#include "sites/SiteAdapter.h"

#include <cstdint>
#include <functional>
#include <string>

namespace brennix {

// Milliseconds on a steady clock; called on the worker, so it must be safe from any thread.
using SiteClock = std::function<std::int64_t()>;
std::int64_t steadyMilliseconds();

// What a host runs: `work` off the engine's thread; the step it returns on the engine's
// thread afterwards (never both at once, never the step on a worker).
enum class SiteJobKind { Captcha, Login, History, Poll, Submit };
struct SiteJob {
    SiteJobKind kind = SiteJobKind::Poll;
    std::function<std::function<void()>(Http&)> work;
};

// The host's side: runs jobs away from the engine's thread and hands back their steps.
class SiteWorkers {
  public:
    virtual ~SiteWorkers() = default;
    virtual void run(SiteJob job) = 0;
};

struct CaptchaOutcome {
    int serial = 0;     // which request this answers (a newer one makes it stale)
    std::string bytes;  // the picture; empty when the fetch failed
    std::string error;  // why it failed, for the log
};

// A captcha picture larger than this is no captcha (the real ones are a few KB).
inline constexpr std::size_t kMaxCaptchaBytes = 1u << 20;

struct CaptchaJob {
    int serial = 0;
    std::string url;
    CaptchaOutcome operator()(Http& http) const;
};

struct LoginJob {
    SiteAdapter* site = nullptr;
    SiteContext context;
    LoginInput input;
    LoginResult operator()(Http& http) const;
};

struct HistoryPageOutcome {
    int page = 0;
    HistoryPage result;
};

struct HistoryPageJob {
    SiteAdapter* site = nullptr;
    SiteContext context;
    int page = 1;
    HistoryPageOutcome operator()(Http& http) const;
};

// One eight-second poll: the balance and newest draw, the countdown when it has run out,
// and the bet record, in that order.
struct PollOutcome {
    PollResult poll;
    bool countdownAsked = false;
    CountdownResult countdown;
    long long elapsedSeconds = 0;  // whole seconds the countdown request took
    bool recordAsked = false;
    RecordResult record;
};

struct PollJob {
    SiteAdapter* site = nullptr;
    SiteContext context;
    bool refreshCountdown = false;  // the countdown had run out when the poll started
    SiteClock clock;
    PollOutcome operator()(Http& http) const;
};

struct SubmitOutcome {
    BetSlip slip;
    SubmitResult result;
};

struct SubmitJob {
    SiteAdapter* site = nullptr;
    SiteContext context;
    BetSlip slip;
    SubmitOutcome operator()(Http& http) const;
};

}  // namespace brennix
