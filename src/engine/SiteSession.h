#pragma once
// The engine's side of a game site: it turns each site operation into a job for the host
// (captcha, login, history pages, the poll, each bet) and applies each job's outcome to the
// tables on the engine's thread. It is the round cycle's poll source, the bet sender and
// the bet-record source of automatic betting, so the site's rounds run through the same
// loop as the test game's. It starts no threads; the host's SiteWorkers run the jobs.

#include "betting/BetSources.h"
#include "core/RoundCycle.h"
#include "core/Signal.h"
#include "engine/SiteJobs.h"
#include "engine/SiteSettlement.h"
#include "engine/TrustedBalance.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace brennix {

class Engine;

inline constexpr const char* kLoginFailedMessage = "登陆失败！刷新验证码后重新输入";
// The key of section "setting" that holds PC蛋蛋's fixed result-page state.
inline constexpr const char* kPcPageStateKey = "pcviewstate";
// Polls in a row without a balance before the log says the site does not answer.
inline constexpr int kSilentPollsNotice = 3;
// A polled issue further than this above the newest draw needs a second page to show it.
inline constexpr long long kIssueJumpWindow = 1000;
// A countdown a page gives outside 0 .. this many seconds is no countdown (rounds last a
// few minutes).
inline constexpr long long kMaxCountdownSeconds = 600;
inline constexpr const char* kLoginEndedMessage = "登陆已失效，请重新登陆";

class SiteSession : public PollSource, public BetSubmitter {
  public:
    explicit SiteSession(Engine& engine);

    // The host that runs the jobs; without one no site operation starts.
    void setWorkers(SiteWorkers* workers) { m_workers = workers; }
    // The adapter for every game (tests); by default the GameId chooses it.
    void setAdapter(SiteAdapter* adapter) { m_adapterOverride = adapter; }
    SiteAdapter* adapter() const;
    // The clock that times the countdown request (called on the worker).
    void setClock(SiteClock clock) { m_clock = std::move(clock); }
    // The year PcRoundTime is written with: the network clock's once it is known; until
    // then (and by default) the local clock's.
    void setNetworkYear(std::function<int()> year) { m_networkYear = std::move(year); }

    // The plain values every request of the selected game reads, copied into each job.
    SiteContext context() const;

    // The captcha picture of the selected game (choosing a game, clicking the picture).
    // False when the game shows none.
    bool fetchCaptcha();
    std::string captchaUrl() const;

    // "登陆" on a site: the login job, then on success the history download.
    void login(const LoginInput& input);
    bool busy() const { return m_loginRunning; }  // between "登陆" and the loaded history
    // The site answered without the session: polling and automatic betting pause until
    // the user logs in again.
    bool loginEnded() const { return m_loginEnded; }
    // Another game was chosen: everything this session knew of the game left goes (its
    // login, the download, polls, open bets). The host drops the answers of the jobs
    // still on their way.
    void leaveGame();

    // Job makers and the steps that apply their outcomes (the host-facing calls above use
    // them; tests may call them one by one).
    CaptchaJob makeCaptchaJob();
    void applyCaptcha(const CaptchaOutcome& outcome);
    LoginJob makeLoginJob(const LoginInput& input) const;
    void applyLogin(const LoginResult& result);
    HistoryPageJob makeHistoryPageJob(int page) const;
    // True when the download goes on with the next page.
    bool applyHistoryPage(const HistoryPageOutcome& outcome);
    PollJob makePollJob() const;
    void applyPoll(const PollOutcome& outcome);
    SubmitJob makeSubmitJob(const BetSlip& slip) const;
    void applySubmit(const SubmitOutcome& outcome);
    HistoryPageJob makeFillJob() const { return makeHistoryPageJob(1); }
    void applyFill(const HistoryPageOutcome& outcome);

    // Bets the site may have taken and that are not settled yet, by issue.
    std::vector<long long> openBets();
    // Every bet this program sent, kept in bets-open.csv until it settles.
    BetLedger& ledger() { return m_settlement.ledger(); }
    // The balance a stake may be sized on: the lowest the site showed since the previous
    // draw (nothing before the first poll).
    std::optional<double> stakeBalance() const { return m_balance.stakeBalance(); }
    // The round cycle asks before each automatic bet decision: a site late with its draw
    // can bring a second bet moment in the same issue, which must not bet again.
    bool allowBetMoment();

    // PollSource, BetSubmitter.
    void startPoll(std::function<void()> finished) override;
    void submit(const BetSlip& slip) override;

    const std::string& pcRoundId() const { return m_pcRoundId; }
    const std::string& pcRoundTime() const { return m_pcRoundTime; }
    // Polls in a row that brought no balance.
    int silentPolls() const { return m_silentPolls; }
    bool siteSilent() const { return m_silentPolls >= kSilentPollsNotice; }

    Signal<const std::string&> captchaShown;  // the picture's bytes (empty: none)
    Signal<const std::string&> messageBox;    // a box titled "提示" (information icon)
    Signal<bool> loginFinished;               // false: failed or stopped by the site's alert
    Signal<int> historyStarted;               // pages to read; the countdown bar shows
    Signal<int, int> historyProgress;         // pages read, pages to read
    Signal<> historyFinished;                 // the history is loaded, the round runs
    Signal<int> oddsPeriod;                   // the odds timer's period in ms (0: stopped)
    // The events a host may tell the user of beyond the log, each from one place.
    Signal<> siteStoppedAnswering;
    Signal<> siteAnsweringAgain;
    Signal<> loginEndedSignal;                  // the login bar comes back
    Signal<const std::string&> betNotConfirmed;  // the issue of a bet not sent or unknown

  private:
    bool runJob(SiteJobKind kind, std::function<std::function<void()>(Http&)> work);
    void startHistory();
    void requestHistoryPage(int page);
    void finishHistory();
    void notePollAnswer(const PollResult& poll);
    void applyDraw(const PollResult& poll);
    bool issueWitnessed(const SiteDraw& draw);
    void noteFailedPoll(const std::string& error);
    void endLogin();
    void resumeLogin();
    void applyBalance(const PollResult& poll);
    void applyDrawAndRecord(const PollOutcome& outcome);
    bool missesDraws(const SiteDraw& newest) const;
    void fillMissedDraws();
    void applyCountdown(const PollOutcome& outcome);
    void applyRecord(const RecordResult& record);
    bool farIssueConfirmed(const HistoryPage& page, const SiteDraw& far);
    bool drawAddsUp(const SiteDraw& draw);
    std::string nextIssue() const;

    Engine& m_engine;
    SiteWorkers* m_workers = nullptr;
    SiteAdapter* m_adapterOverride = nullptr;
    SiteClock m_clock;
    std::function<int()> m_networkYear;

    int m_captchaSerial = 0;
    bool m_loginRunning = false;
    int m_historyPages = 0;
    std::vector<SiteDraw> m_collected;  // newest first, as the pages list them

    std::string m_pcRoundId, m_pcRoundTime;
    long long m_loggedJumpIssue = 0;  // a far issue named in the log
    bool m_confirmingFar = false;     // history page 1 is read to confirm a far issue
    std::set<long long> m_refusedDraws;  // draws named for digits that do not add up
    std::string m_ignoredCountdown;  // the last countdown text ignored (logged once)
    int m_silentPolls = 0;    // polls in a row without a balance, for whatever reason
    int m_failedPolls = 0;    // polls in a row that failed (transport or error status)
    int m_loginlessPolls = 0;  // polls in a row answered without the balance markers
    bool m_loginEnded = false;
    std::string m_pausedAutoBet;  // the bet moment caption paused with the login
    SiteSettlement m_settlement;
    TrustedBalance m_balance;
    long long m_loginDrawn = 0;          // the newest draw when the history was loaded
    bool m_loginPolled = false;          // the first poll after the history was loaded came
    bool m_filling = false;                // history page 1 is being read for missed draws
    std::optional<PollOutcome> m_heldPoll;  // the newest poll, applied after the fill
    std::string m_betMomentIssue;  // the issue of the latest automatic bet moment
    std::string m_autoSentIssue;   // the issue the automatic loop has bet on
};

int localYear();

}  // namespace brennix
