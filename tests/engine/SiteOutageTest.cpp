// The faults real sites have every day, each played against a scripted game with the
// automatic loop on: the site silent across draws right after a bet, a record page that is
// an error page, a bet whose answer never came, an outage of error pages, a session the
// site forgot. Every bet the game took settles once with the game's payout, in issue order,
// and the history has no gap.

#include "SiteSessionTestSupport.h"
#include "core/Text.h"
#include "support/Progression.h"

#include <map>

namespace brennix::test {
namespace {

const std::vector<std::pair<std::string, std::string>> kBetting = {
    {"download", "3"}, {"tzsl", "1000"}, {"shfb", "2"},
    {"gjy", "3"},      {"tzsj", "20-30"}, {"lb1", "0,0,0,0,0,0,0,0,0,0,0,1,"},
    {"lb4", "0,1,0,0,0,0,0,0,"}};

// A whole automatic run against a scripted game; `fault` may change what the site answers
// before each tick.
class OutageRun : public SiteSessionFixture {
  public:
    using SiteSessionFixture::engine;
    OutageRun() : game(28, 60, 60, 1000000, 3), live(&game) {
        session().setAdapter(&live);
        engine.random().setFixedSeed(11);
    }
    void start() {
        selectGame("dswbj28", "4");
        settings(kBetting);
        loginAndLoad();
        ASSERT_EQ(engine.history().rowCount(), 60);
        engine.autoBetting().startAutoBetting();
    }
    void play(int seconds) {
        for (int s = 0; s < seconds; ++s) tick();
    }
    // The site answers nothing while `down` says so; its clock runs on meanwhile.
    void failPollsWhile(std::function<bool()> down, const std::string& error) {
        live.holdPolls([this, down, error] {
            if (!down()) return;
            game.advance(8);
            PollResult failed;
            failed.error = error;
            live.polls.push_back(failed);
        });
    }

    // What must hold whatever happened: the history has no gap; no issue got two bets;
    // every bet the game settled (but one the last poll has not read yet) is settled once
    // in the history and the log with the game's figures; the profit is the game's; and each
    // bet was made with the multiplier the progression over the game's outcomes gives.
    void expectSettledLikeTheGame() {
        const DrawHistory& history = engine.history();
        for (int row = 1; row < history.rowCount(); ++row)
            ASSERT_EQ(history.issue(row - 1), history.issue(row) + 1) << "gap below row " << row - 1;
        std::map<long long, FakeBet> byIssue;
        for (const FakeBet& bet : game.bets())
            EXPECT_TRUE(byIssue.emplace(bet.issue, bet).second) << "two bets on " << bet.issue;
        double profit = 0;
        int settledRows = 0;
        for (int row = 0; row < history.rowCount(); ++row) {
            const BetCells* cells = history.betCells(row);
            if (!cells || cells->won == "竞猜中") continue;
            const auto bet = byIssue.find(history.issue(row));
            ASSERT_NE(bet, byIssue.end()) << history.issue(row);
            ASSERT_TRUE(bet->second.settled);
            EXPECT_EQ(cells->staked, std::to_string(bet->second.total));
            EXPECT_EQ(cells->won, std::to_string(bet->second.won));
            EXPECT_EQ(logWith(std::to_string(bet->first) + "盈利 ").size() +
                          logWith(std::to_string(bet->first) + "亏损 ").size(),
                      1u)
                << bet->first;
            profit += static_cast<double>(bet->second.won - bet->second.total);
            ++settledRows;
        }
        int settledByGame = 0;
        for (const auto& [issue, bet] : byIssue) settledByGame += bet.settled ? 1 : 0;
        EXPECT_GE(settledRows, settledByGame - 1);
        EXPECT_EQ(readNumber(engine.roundParameters().value(param::Profit)), profit);

        Doubling doubling(3);
        for (const SentBet& bet : sent) {
            const auto placed = byIssue.find(bet.issue);
            if (placed == byIssue.end()) continue;  // never reached the game
            EXPECT_EQ(readNumber(bet.multiplier), doubling.multiplier()) << "bet on " << bet.issue;
            if (!placed->second.settled) break;
            doubling.settle(placed->second.total, placed->second.won);
        }
    }

    FakeGame game;
    ScriptedSite live;
    BetRecorder recorder{engine};
    const std::vector<SentBet>& sent = recorder.bets();
};

TEST_F(OutageRun, ASiteSilentAcrossTwoDrawsRightAfterABetFillsTheDrawsAndSettlesTheBet) {
    long long silentUntil = 0;  // the game's newest issue that ends the outage
    int outages = 0;
    game.onBet([&](const FakeBet& bet) {
        if (++outages == 3) silentUntil = bet.issue + 2;
    });
    failPollsWhile([&] { return silentUntil != 0 && game.newest().issue < silentUntil; },
                   "connection reset (127.0.0.1:8080)");
    start();
    play(10 * 60);
    ASSERT_NE(silentUntil, 0);
    const long long missedBet = silentUntil - 2;
    EXPECT_EQ(logWith("网站没有响应").size(), 1u);
    EXPECT_EQ(logWith("网站恢复响应").size(), 1u);
    EXPECT_TRUE(logWith("登陆可能已失效").empty());
    EXPECT_TRUE(logWith("期号缺失").empty());
    const int row = engine.history().rowOfIssue(missedBet);
    ASSERT_GE(row, 0);
    const BetCells* cells = engine.history().betCells(row);
    ASSERT_NE(cells, nullptr);
    EXPECT_NE(cells->won, "竞猜中");
    expectSettledLikeTheGame();
}

TEST_F(OutageRun, ADrawThePageDoesNotCoverIsNamed) {
    start();
    play(60);
    // The site jumps 30 issues at once; page 1 lists the 20 newest.
    const long long before = engine.history().newestDrawnIssue();
    game.advance(30 * 60);
    play(16);
    const auto lines = logWith("这些期号缺失");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text.rfind("第1页历史数据没有第" + std::to_string(before + 1) + "," +
                                      std::to_string(before + 2) + ",",
                                  0),
              0u)
        << lines[0].text;
    EXPECT_EQ(lines[0].colour, colour::kRed);
    EXPECT_EQ(engine.history().issue(0), game.newest().issue);
}

// The same seed with and without the fault must bet the same: a record page that is an
// error page settles nothing and resets nothing.
TEST(RecordErrorPage, InALosingStreakLeavesTheBetsAsWithoutIt) {
    auto run = [](bool fault) {
        struct Run : OutageRun {
            void TestBody() override {}
        } r;
        int records = 0;
        r.live.holdPolls([&] {
            // Every third record page is a 502 page while the game is in a losing streak.
            if (fault && ++records % 3 == 0 &&
                r.engine.roundParameters().number(param::LossStreak) > 0) {
                RecordResult page;
                page.error = "网站返回错误页 (HTTP 502)";
                r.live.rawRecords.push_back(page);
            }
        });
        r.start();
        r.play(20 * 60);
        r.expectSettledLikeTheGame();
        std::vector<std::pair<long long, std::string>> bets;
        for (const SentBet& bet : r.sent) bets.push_back({bet.issue, bet.multiplier});
        return bets;
    };
    const auto clean = run(false);
    const auto faulty = run(true);
    ASSERT_GE(clean.size(), 15u);
    EXPECT_EQ(faulty, clean);
}

TEST_F(OutageRun, ARecordPageWithoutItsMarkersIsNoAnswer) {
    start();
    play(3 * 60);
    const int bets = static_cast<int>(sent.size());
    ASSERT_GE(bets, 2);
    engine.roundParameters().setValue(param::LossStreak, "2");
    RecordResult notTheList;  // a page that came back, but is not the record list
    live.rawRecords.push_back(notTheList);
    pollNow();
    EXPECT_EQ(engine.roundParameters().value(param::LossStreak), "2");
}

TEST_F(OutageRun, ABetAnsweredByNothingIsUnknownAndSettlesLater) {
    start();
    play(60);
    live.submits.push_back({true, {}, "服务器响应超时 (127.0.0.1:8080)", false});
    play(3 * 60);
    ASSERT_GE(sent.size(), 3u);
    const auto unknown = logWith("投注结果未知");
    ASSERT_EQ(unknown.size(), 1u);
    const long long issue = readWhole(unknown[0].text.substr(unknown[0].text.find("第") + 3));
    EXPECT_EQ(unknown[0].text,
              "第" + std::to_string(issue) + "期投注结果未知: 服务器响应超时 (127.0.0.1:8080)");
    EXPECT_TRUE(logWith("未发送").empty());
    EXPECT_EQ(logWith(std::to_string(issue) + "盈利 ").size() +
                  logWith(std::to_string(issue) + "亏损 ").size(),
              1u);
    expectSettledLikeTheGame();
}

// The site never had the bet: its rows never show it, which proves nothing by itself; three
// draws on, automatic betting pauses with one clear line and the multiplier where it was.
TEST_F(OutageRun, AnUnknownBetTheSiteNeverTookPausesBettingAfterThreeDraws) {
    start();
    play(60);
    live.lostAnswersTaken = false;  // the request went out, the site never had it
    live.submits.push_back({true, {}, "连接中断", false});
    play(4 * 60);
    const auto unknown = logWith("投注结果未知");
    ASSERT_EQ(unknown.size(), 1u);
    const std::string issue = unknown[0].text.substr(3, unknown[0].text.find("期") - 3);
    EXPECT_TRUE(logWith("按未投注处理").empty());
    const auto paused = logWith("投注结果无法确认");
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0].text, "第" + issue + "期投注结果无法确认，自动投注已暂停，请到网站核对投注记录");
    EXPECT_FALSE(engine.roundCycle().isAutoBetting());
    EXPECT_EQ(session().openBets(), std::vector<long long>{std::stoll(issue)});
    // "开始" resumes betting; the unconfirmed bet holds nothing back.
    const std::size_t before = game.bets().size();
    engine.autoBetting().startAutoBetting();
    play(3 * 60);
    EXPECT_GT(game.bets().size(), before);
    expectSettledLikeTheGame();
}

TEST_F(OutageRun, NoBetWhileAnEarlierOneIsUnsettled) {
    start();
    play(60);
    ASSERT_FALSE(sent.empty());
    // From now on every record page is an error page: the bets stay open.
    live.holdPolls([this] {
        RecordResult page;
        page.error = "网站返回错误页 (HTTP 502)";
        live.rawRecords.push_back(page);
    });
    const std::size_t before = game.bets().size();
    play(3 * 60);
    EXPECT_LE(game.bets().size(), before + 1);  // the bet on the open issue at most
    EXPECT_GE(logWith("上期未结算，本期不投注").size(), 1u);
    // Three draws without a readable record: betting paused; "开始" resumes it.
    EXPECT_EQ(logWith("投注结果无法确认").size(), 1u);
    live.holdPolls({});
    engine.autoBetting().startAutoBetting();
    play(3 * 60);
    EXPECT_GE(game.bets().size(), before + 2);  // betting goes on once the bets settled
    expectSettledLikeTheGame();
}

TEST_F(OutageRun, AnOutageOfErrorPagesIsNoLostLogin) {
    int failing = 0;
    failPollsWhile([&] { return failing > 0 && failing-- > 0; }, "网站返回错误页 (HTTP 503)");
    start();
    play(60);
    failing = 5;
    play(60);
    EXPECT_EQ(logWith("网站没有响应").size(), 1u);
    EXPECT_NE(logWith("网站没有响应")[0].text.find("HTTP 503"), std::string::npos);
    EXPECT_EQ(logWith("网站恢复响应").size(), 1u);
    EXPECT_TRUE(logWith("登陆可能已失效").empty());
    EXPECT_FALSE(session().loginEnded());
    play(2 * 60);
    expectSettledLikeTheGame();
}

TEST_F(OutageRun, ALostSessionPausesUntilTheUserLogsInAgain) {
    std::vector<int> ended;
    auto keep = session().loginEndedSignal.connect([&] { ended.push_back(1); });
    start();
    play(90);
    ASSERT_FALSE(sent.empty());
    const std::string caption = engine.roundCycle().autoBetCaption();
    // The site forgot the session: its pages come without the balance.
    bool forgotten = true;
    live.holdPolls([&] {
        if (!forgotten) return;
        game.advance(8);
        live.polls.push_back(PollResult{});
    });
    play(60);
    EXPECT_EQ(logWith("登陆已失效，请重新登陆").size(), 1u);
    EXPECT_EQ(ended.size(), 1u);
    EXPECT_TRUE(session().loginEnded());
    EXPECT_FALSE(engine.roundCycle().isAutoBetting());
    const int polls = live.pollsSoFar();
    play(3 * 60);  // nothing polls, nothing bets, nothing logs in by itself
    EXPECT_EQ(live.pollsSoFar(), polls);
    EXPECT_EQ(live.logins.size(), 1u);
    const std::size_t betsBefore = game.bets().size();
    game.advance(3 * 60);

    forgotten = false;
    loginAndLoad();
    EXPECT_FALSE(session().loginEnded());
    EXPECT_TRUE(engine.roundCycle().isAutoBetting());
    EXPECT_EQ(live.pagesAsked.size(), 3u);  // the first download only: the history stays
    play(3 * 60);
    EXPECT_GT(game.bets().size(), betsBefore);
    EXPECT_NE(caption, "");
    expectSettledLikeTheGame();
}

TEST_F(OutageRun, APollWhoseAnswerIsLostDoesNotStopPolling) {
    start();
    // A host that never hands the poll's step back (a worker that died).
    struct Dropping final : SiteWorkers {
        SiteJobQueue* queue;
        void run(SiteJob job) override {
            if (job.kind != SiteJobKind::Poll) queue->run(std::move(job));
        }
    } dropping;
    dropping.queue = &queue;
    session().setWorkers(&dropping);
    pollNow();
    EXPECT_TRUE(engine.roundCycle().pollRunning());
    session().setWorkers(&queue);
    for (int i = 0; i < kLostPollTicks; ++i) pollNow();
    EXPECT_EQ(logWith("上次查询没有结束,重新开始查询").size(), 1u);
    EXPECT_FALSE(engine.roundCycle().pollRunning());
}

}  // namespace
}  // namespace brennix::test
