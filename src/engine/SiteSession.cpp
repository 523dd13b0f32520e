#include "engine/SiteSession.h"

#include "core/GameRules.h"
#include "core/Text.h"
#include "engine/Engine.h"
#include "sites/GameCatalogue.h"

#include <algorithm>
#include <ctime>

namespace brennix {
namespace {

// The balance check of a poll: "0" is a balance, any other text that reads as 0 (empty,
// not a number) means the page did not give one.
bool hasBalance(const std::string& balance) { return balance == "0" || readNumber(balance) != 0; }

}  // namespace

int localYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

SiteSession::SiteSession(Engine& engine) : m_engine(engine) {}

SiteAdapter* SiteSession::adapter() const {
    return m_adapterOverride ? m_adapterOverride : siteAdapterFor(m_engine.gameId());
}

SiteContext SiteSession::context() const {
    SiteContext context;
    context.gameId = m_engine.gameId();
    context.gameCode = m_engine.gameCode();
    context.host = m_engine.siteHost();
    context.pcRoundId = m_pcRoundId;
    context.pcRoundTime = m_pcRoundTime;
    context.networkYear = m_networkYear ? m_networkYear() : localYear();
    return context;
}

bool SiteSession::runJob(SiteJobKind kind, std::function<std::function<void()>(Http&)> work) {
    if (!m_workers) return false;
    m_workers->run({kind, std::move(work)});
    return true;
}

// --- captcha -------------------------------------------------------------------------

std::string SiteSession::captchaUrl() const {
    for (const GameChoice& choice : gameCatalogue())
        if (choice.gameId == m_engine.gameId())
            return brennix::captchaUrl(choice, m_engine.siteHost());
    return {};
}

CaptchaJob SiteSession::makeCaptchaJob() { return {++m_captchaSerial, captchaUrl()}; }

bool SiteSession::fetchCaptcha() {
    if (captchaUrl().empty()) return false;
    CaptchaJob job = makeCaptchaJob();
    return runJob(SiteJobKind::Captcha, [this, job](Http& http) -> std::function<void()> {
        CaptchaOutcome outcome = job(http);
        return [this, outcome] { applyCaptcha(outcome); };
    });
}

// Only the newest request's picture is shown: an older one belongs to a game or a
// session that is gone.
void SiteSession::applyCaptcha(const CaptchaOutcome& outcome) {
    if (outcome.serial == m_captchaSerial) captchaShown.emit(outcome.bytes);
}

// --- login and history ---------------------------------------------------------------

LoginJob SiteSession::makeLoginJob(const LoginInput& input) const {
    return {adapter(), context(), input};
}

void SiteSession::login(const LoginInput& input) {
    if (m_loginRunning) return;
    LoginJob job = makeLoginJob(input);
    m_loginRunning = true;
    const bool started =
        runJob(SiteJobKind::Login, [this, job](Http& http) -> std::function<void()> {
            LoginResult result = job(http);
            return [this, result] { applyLogin(result); };
        });
    if (!started) m_loginRunning = false;
}

void SiteSession::applyLogin(const LoginResult& result) {
    if (result.outcome == LoginResult::Outcome::Success) {
        m_loginRunning = true;
        m_engine.log().log("登陆游戏成功等待下载数据...", colour::kDarkRed);
        m_engine.statusBar().setAccount(result.userId);
        loginFinished.emit(true);
        startHistory();
        return;
    }
    m_loginRunning = false;
    if (result.outcome == LoginResult::Outcome::Alert) {
        messageBox.emit(result.alert);
    } else {
        if (!result.error.empty())
            m_engine.log().log("登陆请求失败: " + result.error, colour::kRed);
        messageBox.emit(kLoginFailedMessage);
    }
    loginFinished.emit(false);
}

void SiteSession::startHistory() {
    m_collected.clear();
    m_historyPages = static_cast<int>(
        std::clamp(readWhole(m_engine.readSettingNow("download")), 0LL, 1000000LL));
    historyStarted.emit(m_historyPages);
    if (m_historyPages == 0)
        finishHistory();
    else
        requestHistoryPage(1);
}

HistoryPageJob SiteSession::makeHistoryPageJob(int page) const {
    HistoryPageJob job{adapter(), context(), page};
    job.context.pageState = m_engine.readSettingNow(kPcPageStateKey);
    return job;
}

void SiteSession::requestHistoryPage(int page) {
    HistoryPageJob job = makeHistoryPageJob(page);
    const bool started =
        runJob(SiteJobKind::History, [this, job](Http& http) -> std::function<void()> {
            HistoryPageOutcome outcome = job(http);
            return [this, outcome] {
                if (applyHistoryPage(outcome))
                    requestHistoryPage(outcome.page + 1);
                else
                    finishHistory();
            };
        });
    if (!started) finishHistory();
}

bool SiteSession::applyHistoryPage(const HistoryPageOutcome& outcome) {
    const HistoryPage& page = outcome.result;
    MessageLog& log = m_engine.log();
    log.log("正在下载第" + std::to_string(outcome.page) + "页数据...", colour::kRed);
    if (!page.error.empty())
        log.log("第" + std::to_string(outcome.page) + "页数据下载失败: " + page.error,
                colour::kRed);
    historyProgress.emit(outcome.page, m_historyPages);
    if (page.stop) {
        log.log(page.stopMessage, colour::kDarkRed);
        return false;
    }
    m_collected.insert(m_collected.end(), page.draws.begin(), page.draws.end());
    return outcome.page < m_historyPages;
}

// The pages list the newest draw first; the hand-over lists the oldest first.
void SiteSession::finishHistory() {
    std::string handOver;
    for (auto draw = m_collected.rbegin(); draw != m_collected.rend(); ++draw)
        handOver += draw->handOver();
    m_collected.clear();
    m_engine.log().log("数据获取完毕，想获取更多数据在设置中设置", colour::kBlack);
    m_engine.history().loadHistory(handOver);
    m_engine.board().setVariant(variantOf(m_engine.gameId()));
    m_loginRunning = false;
    historyFinished.emit();
}

// --- polling -------------------------------------------------------------------------

PollJob SiteSession::makePollJob() const {
    const bool runOut = m_engine.roundParameters().number(param::Countdown) < 1;
    return {adapter(), context(), runOut, m_clock};
}

void SiteSession::startPoll(std::function<void()> finished) {
    PollJob job = makePollJob();
    const bool started =
        runJob(SiteJobKind::Poll, [this, job, finished](Http& http) -> std::function<void()> {
            PollOutcome outcome = job(http);
            return [this, outcome, finished] {
                applyPoll(outcome);
                finished();
            };
        });
    if (!started) finished();
}

void SiteSession::applyPoll(const PollOutcome& outcome) {
    const PollResult& poll = outcome.poll;
    notePollAnswer(poll);
    // Every site but 蹦蹦网 ends the poll at a missing balance.
    const bool bengBeng = m_engine.gameId().find("bb") != std::string::npos;
    const bool answered = bengBeng || hasBalance(poll.balance);
    if (answered) applyDraw(poll);
    if (outcome.countdownAsked) applyCountdown(outcome);
    // A record page that could not be fetched, or that came with a poll page without a
    // balance (an error page, a login page), says nothing about the bet: it is read again
    // on the next poll rather than taken as "no bet" (which would reset the loss streak).
    if (outcome.recordAsked && outcome.record.error.empty() && answered) {
        m_record = outcome.record.record;
        m_engine.autoBetting().settle();
    }
}

void SiteSession::applyDraw(const PollResult& poll) {
    m_engine.statusBar().setBalance(poll.balance);
    if (!poll.pcRoundId.empty()) m_pcRoundId = poll.pcRoundId;
    if (!poll.pcRoundTime.empty()) m_pcRoundTime = poll.pcRoundTime;
    const Settings& settings = m_engine.settings();
    oddsPeriod.emit(settings.oddsAnalysis ? static_cast<int>(readWhole(settings.oddsPeriod)) * 1000
                                          : 0);
    if (poll.newest) {
        const SiteDraw& draw = *poll.newest;
        m_engine.history().appendDraw(draw.issue, draw.d1, draw.d2, draw.d3, draw.sum);
    }
}

// The seconds the page gives less the seconds the request took; a page without the
// number (or a round already over) leaves the countdown for the next poll.
void SiteSession::applyCountdown(const PollOutcome& outcome) {
    RoundParameters& parameters = m_engine.roundParameters();
    if (parameters.number(param::Countdown) >= 1) return;
    const long long left = readWhole(outcome.countdown.seconds) - outcome.elapsedSeconds;
    if (left > 0) parameters.setValue(param::Countdown, std::to_string(left));
}

// Polling goes on whatever the site answers; the log says once that it stopped answering
// and once that it answers again. Nothing logs in again by itself.
void SiteSession::notePollAnswer(const PollResult& poll) {
    MessageLog& log = m_engine.log();
    if (!hasBalance(poll.balance)) {
        if (!poll.error.empty()) m_lastPollError = poll.error;
        if (++m_silentPolls != kSilentPollsNotice) return;
        if (!poll.error.empty())
            log.log("网站没有响应(连续" + std::to_string(kSilentPollsNotice) +
                        "次查询失败: " + poll.error + "),程序继续查询",
                    colour::kRed);
        else
            log.log("网站连续" + std::to_string(kSilentPollsNotice) +
                        "次没有返回游戏币数量,登陆可能已失效,请重新启动程序登陆",
                    colour::kRed);
        return;
    }
    if (m_silentPolls >= kSilentPollsNotice) log.log("网站恢复响应", colour::kBlack);
    m_silentPolls = 0;
}

// --- bets ----------------------------------------------------------------------------

// The issue open for bets: a pending row on top is the bet's own issue, still undrawn.
std::string SiteSession::nextIssue() const {
    const DrawHistory& history = m_engine.history();
    if (history.rowCount() == 0) return "1";
    if (history.isPending(0)) return history.issueText(0);
    return std::to_string(history.issue(0) + 1);
}

bool SiteSession::allowBetMoment() {
    if (m_engine.isTestGame()) return true;
    const std::string issue = nextIssue();
    if (issue == m_autoSentIssue) {
        m_engine.log().log("第" + issue + "期已经投注,不再重复投注", colour::kGrey);
        return false;
    }
    m_betMomentIssue = issue;
    return true;
}

SubmitJob SiteSession::makeSubmitJob(const BetSlip& slip) const {
    return {adapter(), context(), slip};
}

void SiteSession::submit(const BetSlip& slip) {
    if (!m_betMomentIssue.empty() && nextIssue() == m_betMomentIssue)
        m_autoSentIssue = m_betMomentIssue;
    SubmitJob job = makeSubmitJob(slip);
    const bool started =
        runJob(SiteJobKind::Submit, [this, job](Http& http) -> std::function<void()> {
            SubmitOutcome outcome = job(http);
            return [this, outcome] { applySubmit(outcome); };
        });
    if (!started) applySubmit({slip, {false, {}, "no worker"}});
}

// The site's answer is not checked; a bet whose request could not be made is logged, so
// the user knows it was never placed (its settlement finds no record).
void SiteSession::applySubmit(const SubmitOutcome& outcome) {
    const SubmitResult& result = outcome.result;
    if (!result.requestMade) {
        std::string line = "第" + outcome.slip.issue + "期投注未发送";
        if (!result.error.empty()) line += ": " + result.error;
        m_engine.log().log(line, colour::kRed);
        return;
    }
    if (m_engine.gameId() == "pc28" || !result.message.empty())
        m_engine.log().log(result.message, colour::kBlue);
}

}  // namespace brennix
