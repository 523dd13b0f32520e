#include "engine/SiteSession.h"

#include "core/GameRules.h"
#include "core/IssueNumber.h"
#include "core/Text.h"
#include "engine/Engine.h"
#include "sites/GameCatalogue.h"

#include <algorithm>
#include <ctime>
#include <utility>

namespace brennix {
namespace {

// The site's own words for a refused login, as a box may show them: printable, at most 200
// characters; the usual failure text when the site gave none.
std::string shownAlert(const std::string& alert) {
    const std::string shown = trimmed(firstChars(printableText(alert), 200));
    return shown.empty() ? kLoginFailedMessage : shown;
}

// The balance check of a poll: "0" is a balance, any other text that reads as 0 (empty,
// not a number) means the page did not give one.
bool hasBalance(const std::string& balance) { return balance == "0" || readNumber(balance) != 0; }

// 蹦蹦网's poll has no balance check: its page may show none and still be the game page.
bool isBengBeng(const std::string& gameId) { return gameId.find("bb") != std::string::npos; }

}  // namespace

int localYear() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

SiteSession::SiteSession(Engine& engine) : m_engine(engine), m_settlement(engine) {}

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
    if (outcome.serial != m_captchaSerial) return;
    if (!outcome.error.empty())
        m_engine.log().log("验证码获取失败: " + outcome.error, colour::kRed);
    captchaShown.emit(outcome.bytes);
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
        m_engine.statusBar().setAccount(result.userId);
        if (m_loginEnded && m_engine.history().rowCount() > 0) {
            resumeLogin();
            return;
        }
        m_loginRunning = true;
        m_engine.log().log("登陆游戏成功等待下载数据...", colour::kDarkRed);
        loginFinished.emit(true);
        startHistory();
        return;
    }
    m_loginRunning = false;
    if (result.outcome == LoginResult::Outcome::Alert) {
        messageBox.emit(shownAlert(result.alert));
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
    log.logProgress("正在下载第" + std::to_string(outcome.page) + "页数据...", colour::kRed);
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
        if (drawAddsUp(*draw)) handOver += draw->handOver();
    m_collected.clear();
    m_engine.log().log("数据获取完毕，想获取更多数据在设置中设置", colour::kBlack);
    m_engine.history().loadHistory(handOver);
    m_loginDrawn = m_engine.history().newestDrawnIssue();
    m_loginPolled = false;
    m_engine.board().setVariant(variantOf(m_engine.gameId()));
    m_loginRunning = false;
    historyFinished.emit();
}

// --- polling -------------------------------------------------------------------------

PollJob SiteSession::makePollJob() const {
    const bool runOut = m_engine.roundParameters().number(param::Countdown) < 1;
    return {adapter(), context(), runOut, m_clock};
}

// While the login has ended no poll starts: the pages would only show the login page.
void SiteSession::startPoll(std::function<void()> finished) {
    if (m_loginEnded) {
        finished();
        return;
    }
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
    const bool answered =
        poll.error.empty() && (isBengBeng(m_engine.gameId()) || hasBalance(poll.balance));
    if (answered) applyBalance(poll);
    if (outcome.countdownAsked) applyCountdown(outcome);
    // A poll page without a balance (an error page, a login page) says nothing about the
    // draw or the bets: its record is read again on the next poll.
    if (!answered || m_loginEnded) return;
    if (m_filling) {  // the fill applies the newest poll when its page is in
        m_heldPoll = outcome;
        return;
    }
    if (!m_loginPolled) {
        // Nothing of this run was bet before its first poll: the bets a record lists up to
        // the draw that poll shows are older than the run (a history that lacked its newest
        // page has not seen that draw yet).
        m_loginPolled = true;
        const long long shown = poll.newest ? issueOrZero(poll.newest->issue) : 0;
        if (shown > m_loginDrawn && shown - m_loginDrawn <= kIssueJumpWindow) m_loginDrawn = shown;
    }
    if (poll.newest && !issueWitnessed(*poll.newest)) {
        // A far issue waits for history page 1 to confirm it.
        m_heldPoll = outcome;
        m_confirmingFar = true;
        fillMissedDraws();
        return;
    }
    if (poll.newest && missesDraws(*poll.newest)) {
        m_heldPoll = outcome;
        fillMissedDraws();
        return;
    }
    applyDrawAndRecord(outcome);
}

void SiteSession::applyBalance(const PollResult& poll) {
    m_engine.statusBar().setBalance(poll.balance);
    m_balance.shown(readNumber(poll.balance), m_engine.history().newestDrawnIssue());
    if (!poll.pcRoundId.empty()) m_pcRoundId = poll.pcRoundId;
    if (!poll.pcRoundTime.empty()) m_pcRoundTime = poll.pcRoundTime;
    const Settings& settings = m_engine.settings();
    oddsPeriod.emit(settings.oddsAnalysis ? static_cast<int>(readWhole(settings.oddsPeriod)) * 1000
                                          : 0);
}

void SiteSession::applyDrawAndRecord(const PollOutcome& outcome) {
    if (outcome.poll.newest) {
        const SiteDraw& draw = *outcome.poll.newest;
        if (drawAddsUp(draw))
            m_engine.history().appendDraw(draw.issue, draw.d1, draw.d2, draw.d3, draw.sum);
    }
    if (outcome.recordAsked) applyRecord(outcome.record);
    const bool recordRead =
        outcome.recordAsked && outcome.record.error.empty() && outcome.record.listed;
    if (m_balance.explain(m_settlement.takeSettledPayouts(), recordRead))
        m_engine.log().log("余额变化异常: 网站显示的游戏币增加了,没有结算的投注能说明这笔增加",
                           colour::kRed);
    m_settlement.checkUnconfirmed();
}

// --- missed draws --------------------------------------------------------------------

// A poll that brings a draw more than one issue above the newest one missed draws (the
// site did not answer across them, or the login had ended).
bool SiteSession::missesDraws(const SiteDraw& newest) const {
    const long long drawn = m_engine.history().newestDrawnIssue();
    return drawn > 0 && issueOrZero(newest.issue) > drawn + 1;
}

// The missed draws come from history page 1, appended oldest first before the poll's own
// draw, so that modes, scripts and statistics see every draw in order.
void SiteSession::fillMissedDraws() {
    HistoryPageJob job = makeFillJob();
    m_filling = true;
    const bool started =
        runJob(SiteJobKind::History, [this, job](Http& http) -> std::function<void()> {
            HistoryPageOutcome outcome = job(http);
            return [this, outcome] { applyFill(outcome); };
        });
    if (!started) applyFill({1, {}});
}

void SiteSession::applyFill(const HistoryPageOutcome& outcome) {
    m_filling = false;
    if (!m_heldPoll) return;
    PollOutcome poll = *m_heldPoll;
    m_heldPoll.reset();
    if (std::exchange(m_confirmingFar, false) && poll.poll.newest &&
        !farIssueConfirmed(outcome.result, *poll.poll.newest)) {
        poll.poll.newest.reset();  // the record still settles what it can
        applyDrawAndRecord(poll);
        return;
    }
    DrawHistory& history = m_engine.history();
    const long long from = history.newestDrawnIssue() + 1;
    const long long to = poll.poll.newest ? issueOrZero(poll.poll.newest->issue) : from;
    std::map<long long, SiteDraw> found;
    for (const SiteDraw& draw : outcome.result.draws) {
        const long long issue = issueOrZero(draw.issue);
        if (issue >= from && issue < to) found.emplace(issue, draw);
    }
    for (const auto& [issue, draw] : found)
        if (drawAddsUp(draw)) history.appendDraw(draw.issue, draw.d1, draw.d2, draw.d3, draw.sum);
    // Named are the first ten missing issues; the walk stops there, however long the gap.
    const long long missingCount = std::max(0LL, to - from) - static_cast<long long>(found.size());
    std::string missing;
    int listed = 0;
    for (long long issue = from; issue < to && listed < 10; ++issue) {
        if (found.count(issue) > 0) continue;
        missing += (missing.empty() ? "" : ",") + std::to_string(issue);
        ++listed;
    }
    if (missingCount > 0)
        m_engine.log().log("第1页历史数据没有第" + missing + (missingCount > 10 ? "等" : "") +
                               "期的开奖数据,这些期号缺失",
                           colour::kRed);
    applyDrawAndRecord(poll);
}

// A poll showing an issue far above the newest draw changes nothing by itself, however
// often it shows it: history page 1 must list that draw too (a real renumbering or a long
// outage costs one page), so a bogus issue never becomes the newest draw.
bool SiteSession::issueWitnessed(const SiteDraw& draw) {
    const DrawHistory& history = m_engine.history();
    const int newestRow = history.rowCount() > 0 && history.isPending(0) ? 1 : 0;
    if (newestRow >= history.rowCount()) return true;
    const long long newest = history.issue(newestRow);
    const long long issue = issueOrZero(draw.issue);
    if (issue - newest <= kIssueJumpWindow) return true;
    if (m_loggedJumpIssue != issue) {
        m_loggedJumpIssue = issue;
        m_engine.log().log("期号异常: 网站给出第" + std::to_string(issue) + "期,比最新的第" +
                               std::to_string(newest) + "期大" + std::to_string(kIssueJumpWindow) +
                               "期以上,等历史数据第1页确认才采用",
                           colour::kRed);
    }
    return false;
}

// A page that shows a draw's digits and its sum must show digits that add up to it; a draw
// that does not is refused, named once.
bool SiteSession::drawAddsUp(const SiteDraw& draw) {
    if (digitsAddUp(draw.d1 + draw.d2 + draw.d3, draw.sum)) return true;
    const std::string line = "第" + draw.issue + "期开奖号码" + draw.d1 + draw.d2 + draw.d3 +
                             "与和值" + draw.sum + "不符,不采用";
    if (m_refusedDraws.insert(issueOrZero(draw.issue)).second)
        m_engine.log().log(line, colour::kRed);
    return false;
}

// History page 1 confirms a far issue when it lists that draw with the same result.
bool SiteSession::farIssueConfirmed(const HistoryPage& page, const SiteDraw& far) {
    const long long issue = issueOrZero(far.issue);
    for (const SiteDraw& draw : page.draws)
        if (issueOrZero(draw.issue) == issue && readWhole(draw.sum) == readWhole(far.sum))
            return true;
    return false;
}

// The seconds the page gives less the seconds the request took; a page without the
// number (or a round already over) leaves the countdown for the next poll.
void SiteSession::applyCountdown(const PollOutcome& outcome) {
    RoundParameters& parameters = m_engine.roundParameters();
    if (parameters.number(param::Countdown) >= 1) return;
    const std::string& text = outcome.countdown.seconds;
    const double seconds = readNumber(text);
    if (seconds < 0 || seconds > kMaxCountdownSeconds) {
        if (text != m_ignoredCountdown)
            m_engine.log().log("倒计时异常: 网站给出" + text + "秒,不在0到" +
                                   std::to_string(kMaxCountdownSeconds) + "秒之间,已忽略",
                               colour::kRed);
        m_ignoredCountdown = text;
        return;
    }
    m_ignoredCountdown.clear();
    const long long left = readWhole(text) - outcome.elapsedSeconds;
    if (left > 0) parameters.setValue(param::Countdown, std::to_string(left));
}

// --- what the site answers -----------------------------------------------------------

// Polling goes on whatever the site answers; the log says once that it stopped answering
// and once that it answers again. A site that answers without the balance (its login page)
// has ended the login. Nothing logs in again by itself.
void SiteSession::notePollAnswer(const PollResult& poll) {
    if (!poll.error.empty()) {
        noteFailedPoll(poll.error);
        return;
    }
    if (m_failedPolls >= kSilentPollsNotice) {
        m_engine.log().log("网站恢复响应", colour::kBlack);
        m_engine.events.emit({EngineEventKind::SiteAnswersAgain, "网站恢复响应"});
        siteAnsweringAgain.emit();
    }
    m_failedPolls = 0;
    // 蹦蹦网's draw shows the session is there.
    if (hasBalance(poll.balance) || (isBengBeng(m_engine.gameId()) && poll.newest)) {
        m_silentPolls = 0;
        m_loginlessPolls = 0;
        return;
    }
    ++m_silentPolls;
    if (++m_loginlessPolls != kSilentPollsNotice) return;
    m_engine.log().log("网站连续" + std::to_string(kSilentPollsNotice) +
                           "次没有返回游戏币数量,登陆可能已失效",
                       colour::kRed);
    endLogin();
}

void SiteSession::noteFailedPoll(const std::string& error) {
    ++m_silentPolls;
    m_loginlessPolls = 0;
    if (++m_failedPolls != kSilentPollsNotice) return;
    const std::string line = "网站没有响应(连续" + std::to_string(kSilentPollsNotice) +
                             "次查询失败: " + error + "),程序继续查询";
    m_engine.log().log(line, colour::kRed);
    m_engine.events.emit({EngineEventKind::SiteSilent, line});
    siteStoppedAnswering.emit();
}

void SiteSession::endLogin() {
    if (m_loginEnded) return;
    m_loginEnded = true;
    m_engine.log().log(kLoginEndedMessage, colour::kRed);
    m_engine.events.emit({EngineEventKind::LoginEnded, kLoginEndedMessage});
    RoundCycle& cycle = m_engine.roundCycle();
    if (cycle.isAutoBetting()) {
        m_pausedAutoBet = cycle.autoBetCaption();
        cycle.setAutoBetCaption(kAutoBetOff);
        m_engine.log().log("自动投注已暂停,重新登陆后继续", colour::kRed);
    }
    loginEndedSignal.emit();
}

void SiteSession::leaveGame() {
    ++m_captchaSerial;  // a picture still on its way belongs to the game left
    m_loginRunning = false;
    m_historyPages = 0;
    m_collected.clear();
    m_pcRoundId.clear();
    m_pcRoundTime.clear();
    m_loggedJumpIssue = 0;
    m_confirmingFar = false;
    m_ignoredCountdown.clear();
    m_silentPolls = m_failedPolls = m_loginlessPolls = 0;
    m_loginEnded = false;
    m_pausedAutoBet.clear();
    m_loginDrawn = 0;
    m_loginPolled = false;
    m_filling = false;
    m_heldPoll.reset();
    m_betMomentIssue.clear();
    m_autoSentIssue.clear();
    // The ledger keeps the bets of the game left (bets-open.csv): they settle when that game
    // is logged in again. The balance of that game says nothing of the next one.
    m_balance = TrustedBalance();
}

// A login after the session ended keeps the history and its bets: the next poll fills the
// draws missed meanwhile and settles the open bets.
void SiteSession::resumeLogin() {
    m_loginRunning = false;
    m_loginEnded = false;
    m_loginlessPolls = 0;
    m_silentPolls = 0;
    m_engine.log().log("重新登陆成功,继续查询", colour::kDarkRed);
    if (!m_pausedAutoBet.empty()) {
        m_engine.roundCycle().setAutoBetCaption(m_pausedAutoBet);
        m_pausedAutoBet.clear();
    }
    loginFinished.emit(true);
    historyFinished.emit();
}

// Only a record page that lists rows says anything about the bets; an error page or a page
// without rows leaves them open for the next poll.
void SiteSession::applyRecord(const RecordResult& record) {
    if (!record.error.empty() || !record.listed) return;
    m_settlement.applyRecord(record, m_loginDrawn);
}

std::vector<long long> SiteSession::openBets() {
    std::vector<long long> issues;
    for (const LedgerBet& bet : m_settlement.ledger().openBets(m_engine.siteHost(),
                                                               m_engine.gameId()))
        issues.push_back(bet.issue);
    return issues;
}

// --- bets ----------------------------------------------------------------------------

// The issue open for bets: the one after the newest completed draw.
std::string SiteSession::nextIssue() const {
    return std::to_string(m_engine.history().newestDrawnIssue() + 1);
}

// The progression never guesses: while a bet of the run is drawn but neither settled nor
// known to be lost, the next bet moment places nothing.
bool SiteSession::allowBetMoment() {
    if (m_engine.isTestGame()) return true;
    const std::string issue = nextIssue();
    if (issue == m_autoSentIssue) {
        if (m_settlement.notSent(issueOrZero(issue)))
            m_engine.log().log("第" + issue + "期投注未发送，本期不再投注", colour::kGrey);
        else
            m_engine.log().log("第" + issue + "期已经投注,不再重复投注", colour::kGrey);
        return false;
    }
    if (m_settlement.waitsBefore(issueOrZero(issue))) {
        m_engine.log().log(kUnsettledMessage, colour::kRed);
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
    if (!m_settlement.recordSending(slip)) {
        const std::string line = "第" + slip.issue + "期投注未发送: 投注记录文件" + kOpenBetsFile +
                                 "无法写入,请检查数据文件夹";
        m_engine.log().log(line, colour::kRed);
        m_engine.events.emit({EngineEventKind::BetNotSent, line});
        betNotConfirmed.emit(slip.issue);
        return;
    }
    SubmitJob job = makeSubmitJob(slip);
    const bool started =
        runJob(SiteJobKind::Submit, [this, job](Http& http) -> std::function<void()> {
            SubmitOutcome outcome = job(http);
            return [this, outcome] { applySubmit(outcome); };
        });
    if (!started) applySubmit({slip, {false, {}, "no worker"}});
}

// The site's answer is not checked; its record page settles the bet. A bet whose request
// never left is logged as not sent (nothing settles it); one sent without an answer is
// "unknown" and the record page tells. Neither is sent again.
void SiteSession::applySubmit(const SubmitOutcome& outcome) {
    const SubmitResult& result = outcome.result;
    const std::string& issue = outcome.slip.issue;
    const std::string reason = result.error.empty() ? std::string() : ": " + result.error;
    if (!result.requestMade) {
        m_settlement.markNotSent(issue);
        const std::string line = "第" + issue + "期投注未发送" + reason;
        m_engine.log().log(line, colour::kRed);
        m_engine.events.emit({EngineEventKind::BetNotSent, line});
        betNotConfirmed.emit(issue);
        return;
    }
    if (!result.answered) {
        m_settlement.markUnknown(issue);
        const std::string line = "第" + issue + "期投注结果未知" + reason;
        m_engine.log().log(line, colour::kRed);
        m_engine.events.emit({EngineEventKind::BetResultUnknown, line});
        betNotConfirmed.emit(issue);
        return;
    }
    m_settlement.markSent(issue);
    if (m_engine.gameId() == "pc28" || !result.message.empty())
        m_engine.log().log(result.message, colour::kBlue);
}

}  // namespace brennix
