// A real site's faults end to end: the 快乐赚 adapter talks through an HttpSession with
// short time-outs to the fake 快乐赚, and the automatic loop runs as `brennix-cli play
// --fast --auto` runs it (a countdown tick each simulated second, a poll every eighth, the
// jobs in order after each tick). The site goes away in the middle of a progression and
// comes back; the poll page stalls past the time-out. Nothing hangs, no issue gets two
// bets, every bet the site settled is settled once, and the multiplier goes on.

#include "core/Text.h"
#include "engine/Engine.h"
#include "engine/SiteJobQueue.h"
#include "fakesites/KuaiLeZhuanFake.h"
#include "sites/HttpSession.h"
#include "support/LogSearch.h"
#include "support/ProgramFolder.h"
#include "support/Progression.h"
#include "support/TempDir.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace brennix::test {
namespace {

using Clock = std::chrono::steady_clock;

// Betting on every round from 20 to 30 seconds before the draw: the stake, doubling after a
// loss up to three times, the system mode "系统算法大小" and the bet method "系统算法".
const SettingList& kBetting = demoBetting();

constexpr int kPollPeriod = 8;
constexpr const char* kPollPage = "/luck";  // balance, newest draw and countdown

// Short enough that a stalled page costs about a second.
HttpLimits shortLimits() {
    HttpLimits limits;
    limits.connectTimeoutMs = 1000;
    limits.lowSpeedSeconds = 1;
    limits.totalTimeoutMs = 1500;
    return limits;
}

class SiteFaults : public ::testing::Test {
  protected:
    SiteFaults() : fake("luck"), http(shortLimits()), engine(dir.path()) {
        HttpSession::forgetCookies();  // no session of another test's fake
        engine.random().setFixedSeed(7);
        engine.setGameId("klzxy28");
        engine.setGameCode("luck");
        engine.setSiteHost(fake.host());
        for (const auto& [key, value] : kBetting) engine.overrideSetting(key, value);
        engine.loadSettings();
        session().setWorkers(&queue);
        session().setClock([this] { return seconds * 1000; });
    }
    ~SiteFaults() override {
        fake.game().onBet({});
        session().setWorkers(nullptr);
    }

    SiteSession& session() { return engine.siteSession(); }

    void logInAndBet() {
        ASSERT_TRUE(session().fetchCaptcha());  // as choosing the game does
        queue.runAll(http);
        session().login({KuaiLeZhuanFake::kAccount, KuaiLeZhuanFake::kPassword,
                         fake.sessions().shownCaptcha()});
        queue.runAll(http);
        ASSERT_EQ(engine.history().rowCount(), 40);
        engine.autoBetting().startAutoBetting();
    }

    // One simulated second: the countdown tick, every eighth second the poll, then the jobs
    // they started. A poll that found the site silent lets the site's own clock run on.
    void tick() {
        ++seconds;
        const int silentBefore = session().silentPolls();
        engine.roundCycle().countdownTick();
        const bool polled = seconds % kPollPeriod == 0;
        if (polled) engine.roundCycle().pollTick();
        const auto start = Clock::now();
        queue.runAll(http);
        if (!polled) return;
        pollWallTimes.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (session().silentPolls() > silentBefore) whileSilent();
    }
    void play(int rounds) {
        for (int s = 0; s < rounds * 60; ++s) tick();
    }

    // The newest drawn issue of the history (a pending row on top is not drawn yet).
    long long newestDrawn() const {
        const DrawHistory& history = engine.history();
        return history.isPending(0) ? history.issue(1) : history.issue(0);
    }
    std::vector<LogLine> logWith(const std::string& piece) {
        return test::logWith(engine.log(), piece);
    }
    int logCount(const std::string& piece) { return test::logCount(engine.log(), piece); }

    // What must hold after any fault: no issue got two bets; every bet the site settled
    // (but the newest, which the last poll's countdown request may have drawn) is in the
    // history once, with the site's payout, and logged once; nothing else is settled; and
    // each bet was made in the state the progression gives: the multiplier doubled after a
    // loss up to three times, back to 1 after a win or after the third raise; the losses in
    // a row counted from the last win or the last round without a bet.
    void expectSoundRounds() {
        std::map<long long, int> sentTimes;
        for (const SentBet& bet : sent) ++sentTimes[bet.issue];
        for (const auto& [issue, times] : sentTimes)
            EXPECT_EQ(times, 1) << "the loop bet twice on " << issue;
        std::map<long long, FakeBet> placed;
        for (const FakeBet& bet : fake.game().bets())
            EXPECT_TRUE(placed.emplace(bet.issue, bet).second) << "two bets on " << bet.issue;
        ASSERT_FALSE(placed.empty());
        const long long newestBet = placed.rbegin()->first;

        const DrawHistory& history = engine.history();
        std::map<long long, int> settledRows;
        double profit = 0;
        for (int row = 0; row < history.rowCount(); ++row) {
            const BetCells* cells = history.betCells(row);
            if (!cells || cells->won == "竞猜中") continue;
            const long long issue = history.issue(row);
            ++settledRows[issue];
            const auto bet = placed.find(issue);
            ASSERT_NE(bet, placed.end()) << "settled without a bet: " << issue;
            ASSERT_TRUE(bet->second.settled) << issue;
            EXPECT_EQ(cells->staked, std::to_string(bet->second.total)) << issue;
            EXPECT_EQ(cells->won, std::to_string(bet->second.won)) << issue;
            profit += static_cast<double>(bet->second.won - bet->second.total);
        }
        EXPECT_EQ(readNumber(engine.roundParameters().value(param::Profit)), profit);
        for (const auto& [issue, bet] : placed) {
            if (!bet.settled) continue;
            const long long gain = bet.won - bet.total;
            const int logged = logCount(std::to_string(issue) + (gain > 0 ? "盈利 " : "亏损 "));
            if (issue == newestBet) {
                EXPECT_LE(settledRows[issue], 1) << issue;
                EXPECT_EQ(logged, settledRows[issue]) << issue;
            } else {
                EXPECT_EQ(settledRows[issue], 1) << issue;
                EXPECT_EQ(logged, 1) << issue;
            }
        }

        Doubling doubling(3);
        int losses = 0;
        long long previous = 0;
        for (const SentBet& bet : sent) {
            if (previous != 0 && bet.issue != previous + 1) losses = 0;  // rounds without a bet
            previous = bet.issue;
            EXPECT_EQ(readNumber(bet.multiplier), doubling.multiplier()) << "the bet on " << bet.issue;
            EXPECT_EQ(bet.raises, doubling.raises()) << "the bet on " << bet.issue;
            EXPECT_EQ(bet.losses, losses) << "the bet on " << bet.issue;
            const auto found = placed.find(bet.issue);
            if (found == placed.end()) {  // never placed: a round without a bet
                losses = 0;
                continue;
            }
            const FakeBet& round = found->second;
            if (!round.settled) break;
            losses = round.won >= round.total ? 0 : losses + 1;
            doubling.settle(round.total, round.won);
        }
    }

    // Bets the site settled after `issue`.
    int settledAfter(long long issue) {
        int count = 0;
        for (const FakeBet& bet : fake.game().bets())
            if (bet.issue > issue && bet.settled) ++count;
        return count;
    }

    TempDir dir;
    KuaiLeZhuanFake fake;
    HttpSession http;
    Engine engine;
    SiteJobQueue queue;
    long long seconds = 0;
    BetRecorder recorder{engine};
    const std::vector<SentBet>& sent = recorder.bets();
    std::vector<double> pollWallTimes;  // seconds each poll's jobs took
    // A silent poll: the site's draws go on meanwhile.
    std::function<void()> whileSilent = [this] { fake.game().advance(kPollPeriod); };
    // Set on the test's thread, read by the fake's hook on the server's thread.
    std::atomic<bool> faultOnNextBet{false};
    std::atomic<long long> faultBet{0};
};

TEST_F(SiteFaults, TheSiteDiesMidProgressionAndComesBack) {
    // The site goes away right after accepting a bet made at multiplier 4 (two losses
    // into a progression): its requests get empty 503 pages for about four polls.
    constexpr int kFailedRequests = 9;
    auto arm = engine.autoBetting().betSubmitted.connect([this](const BetSlip&) {
        if (faultBet == 0 && engine.roundParameters().number(param::Multiplier) >= 4)
            faultOnNextBet = true;
    });
    fake.game().onBet([this](const FakeBet& bet) {
        if (!faultOnNextBet.exchange(false)) return;
        faultBet = bet.issue;
        fake.site().failRequests(kFailedRequests);
    });
    logInAndBet();
    play(14);

    ASSERT_NE(faultBet.load(), 0) << "no bet at multiplier 4";
    EXPECT_EQ(fake.site().faultsServed(), kFailedRequests);
    // Told once that it stopped answering (an outage, not a lost login), once that it
    // answers again.
    const auto silent = logWith("网站没有响应");
    ASSERT_EQ(silent.size(), 1u);
    EXPECT_EQ(silent[0].text, "网站没有响应(连续3次查询失败: 网站返回错误页 (HTTP 503)),程序继续查询");
    EXPECT_EQ(silent[0].colour, colour::kRed);
    EXPECT_EQ(logCount("登陆可能已失效"), 0);
    EXPECT_EQ(logCount("网站恢复响应"), 1);
    EXPECT_EQ(session().silentPolls(), 0);
    // The bet the site took before it went away was settled afterwards, and the loop bet on.
    const FakeBet outageBet = [&] {
        for (const FakeBet& bet : fake.game().bets())
            if (bet.issue == faultBet) return bet;
        return FakeBet{};
    }();
    ASSERT_TRUE(outageBet.settled);
    // With these seeds it was lost, so the next bet must carry the doubled multiplier.
    ASSERT_LT(outageBet.won, outageBet.total);
    const auto next = std::find_if(sent.begin(), sent.end(),
                                   [&](const SentBet& bet) { return bet.issue > faultBet; });
    ASSERT_NE(next, sent.end());
    EXPECT_EQ(next->multiplier, "8");
    EXPECT_GE(settledAfter(faultBet), 2);
    expectSoundRounds();
}

TEST_F(SiteFaults, APollThatStallsPastTheTimeOut) {
    // After the first accepted bet the poll page answers nothing, three polls in a row, for
    // longer than the time-out; the round's draw comes meanwhile.
    constexpr int kStalls = 3;
    int silent = 0;
    whileSilent = [this, &silent] {
        if (++silent == kStalls) fake.game().advance(fake.game().secondsLeft());
    };
    fake.game().onBet([this](const FakeBet& bet) {
        long long none = 0;
        if (faultBet.compare_exchange_strong(none, bet.issue))
            fake.site().stallRequests(kPollPage, kStalls, std::chrono::seconds(60));
    });
    // The first poll after the stalls: the balance and the newest draw as the site gave them.
    std::string balanceShown;
    long long drawnBefore = 0, drawnAfter = 0, siteNewest = 0, siteBalance = 0;
    auto recovered = engine.log().lineAdded.connect([&](const LogLine& line) {
        if (line.text != "网站恢复响应") return;
        drawnBefore = newestDrawn();
        engine.statusBar().setBalance("");  // shown again only if this poll shows it
    });
    logInAndBet();
    for (int s = 0; s < 8 * 60; ++s) {
        const bool recovering = session().siteSilent();
        tick();
        if (!recovering || session().siteSilent() || siteNewest != 0) continue;
        balanceShown = engine.statusBar().field(3);
        drawnAfter = newestDrawn();
        siteNewest = fake.game().newest().issue;
        siteBalance = fake.game().balance();
        // The countdown request after the poll page may have made one more draw.
        if (siteNewest != drawnAfter)
            for (const FakeBet& bet : fake.game().bets())
                if (bet.issue == siteNewest) siteBalance -= bet.won;
    }

    ASSERT_NE(faultBet.load(), 0);
    EXPECT_EQ(fake.site().faultsServed(), kStalls);
    // Each stalled poll counted as a silent one, ended by the client's time-out (the log line
    // below names it) and not by the fake's stall of many seconds: a hang guard only.
    EXPECT_EQ(silent, kStalls);
    for (double wall : pollWallTimes) EXPECT_LT(wall, 30.0);
    // The log names the failure once, without the password or the session cookie.
    const auto lines = logWith("网站没有响应");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text,
              "网站没有响应(连续3次查询失败: 服务器响应超时(" + fake.host() + ")),程序继续查询")
        << lines[0].text;
    EXPECT_EQ(logCount("网站恢复响应"), 1);
    std::vector<std::string> secrets = {KuaiLeZhuanFake::kPassword, "PHPSESSID"};
    for (const SentRequest& request : fake.site().requestsTo(kPollPage)) {
        const std::string cookie = request.header("Cookie");
        if (cookie.find('=') != std::string::npos)
            secrets.push_back(cookie.substr(cookie.find('=') + 1));
    }
    ASSERT_GT(secrets.size(), 2u);
    for (const auto& line : engine.log().lines())
        for (const std::string& secret : secrets)
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    // The next poll showed the balance and appended the draw that came during the stalls.
    ASSERT_NE(siteNewest, 0) << "the site never answered again";
    EXPECT_EQ(balanceShown, std::to_string(siteBalance));
    EXPECT_GT(drawnAfter, drawnBefore);
    EXPECT_GE(drawnAfter, siteNewest - 1);
    EXPECT_GE(settledAfter(faultBet - 1), 2);
    expectSoundRounds();
}

}  // namespace
}  // namespace brennix::test
