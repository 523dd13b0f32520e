// The site session's eight-second poll: balance, newest draw, PC蛋蛋's round values, the
// countdown refresh with its elapsed-time correction, the notices of a silent site and
// the settlement from the bet record.

#include "SiteSessionTestSupport.h"
#include "core/Text.h"

namespace brennix::test {
namespace {

// Each test starts from a logged-in game whose history holds two draws, and scripts the poll
// answers it then consumes one per pollNow.
class SitePoll : public SiteSessionFixture {
  protected:
    // History page 1 gives draws 1001 (sum 6) and 1000 (sum 15), so after loginAndLoad the history
    // has two rows with 1001 newest; a poll that offers 1002 makes three.
    void loaded(const std::string& id, const std::string& code = "c") {
        selectGame(id, code);
        settings({{"download", "1"}});
        HistoryPage page;
        page.draws = {{"1001", "1", "2", "3", "6"}, {"1000", "4", "5", "6", "15"}};
        site.pages[1] = page;
        loginAndLoad();
    }
    // An empty issue means the poll gives no newest draw. A given issue always comes with the dice
    // 2, 7 and 9, so its sum is 18.
    static PollResult answer(const std::string& balance, const std::string& issue = {},
                             const std::string& error = {}) {
        PollResult poll;
        poll.balance = balance;
        if (!issue.empty()) poll.newest = SiteDraw{issue, "2", "7", "9", "18"};
        poll.error = error;
        return poll;
    }
    // The countdown parameter is text, so the tests compare strings such as "38" and "0".
    std::string countdown() { return engine.roundParameters().value(param::Countdown); }
    void setCountdown(const std::string& text) {
        engine.roundParameters().setValue(param::Countdown, text);
    }
};

// After runJobs the poll is over. A repeat of draw 1002 adds no row and no log line, but its
// balance is still shown.
TEST_F(SitePoll, BalanceAndNewestDrawAreApplied) {
    loaded("dswbj28", "4");
    site.polls.push_back(answer("88000", "1002"));
    pollNow();
    EXPECT_EQ(engine.statusBar().field(3), "88000");
    EXPECT_EQ(engine.history().rowCount(), 3);
    EXPECT_EQ(engine.history().issueText(0), "1002");
    EXPECT_EQ(engine.history().sum(0), 18);
    EXPECT_EQ(logWith("1002已开奖").size(), 1u);
    EXPECT_FALSE(engine.roundCycle().pollRunning());
    // The same draw again changes nothing.
    site.polls.push_back(answer("87000", "1002"));
    pollNow();
    EXPECT_EQ(engine.history().rowCount(), 3);
    EXPECT_EQ(engine.statusBar().field(3), "87000");
}

// Both answers are queued before polling, so the first pollNow takes the one with the round values
// and the second takes the one without them.
TEST_F(SitePoll, PcRoundValuesAreKeptUntilTheNextPollGivesThem) {
    loaded("pc28", "");
    PollResult first = answer("5", "1002");
    first.pcRoundId = "889100";
    first.pcRoundTime = "2017-01-01+00%3A03";
    site.polls.push_back(first);
    site.polls.push_back(answer("5", "1003"));  // a poll without the values keeps them
    pollNow();
    pollNow();
    EXPECT_EQ(session().pcRoundId(), "889100");
    EXPECT_EQ(session().pcRoundTime(), "2017-01-01+00%3A03");
    // Every later job carries them.
    EXPECT_EQ(session().makeSubmitJob({}).context.pcRoundId, "889100");
    // contexts.back() is the context the scripted site received with the last job, so the kept
    // round time also reaches the requests.
    EXPECT_EQ(site.contexts.back().pcRoundTime, "2017-01-01+00%3A03");
}

// On dswbj28 an empty or unreadable balance ends the poll before its draw is read, while "0"
// counts as a balance. The bbxy28 and bbkx16 cases read the draw even with an empty balance and
// then show that empty balance.
TEST_F(SitePoll, AMissingBalanceEndsThePollExceptOnBengBeng) {
    struct Case {
        const char* game;
        const char* balance;
        bool drawRead;
    };
    for (const Case& c :
         {Case{"dswbj28", "", false}, Case{"dswbj28", "abc", false}, Case{"dswbj28", "0", true},
          Case{"mdpbt28", "12345", true}, Case{"bbxy28", "", true}, Case{"bbkx16", "", true}}) {
        SCOPED_TRACE(c.game + std::string(" balance=") + c.balance);
        // Only the first case loads; the history stays across cases and each later case just
        // switches the game.
        if (engine.history().rowCount() == 0) loaded(c.game);
        selectGame(c.game);
        // "before" marks the status field so the case can tell whether the poll wrote a balance.
        engine.statusBar().setBalance("before");
        // The issue is one past the newest row, so each case offers a draw the history has not
        // seen, whatever earlier cases added.
        const std::string issue = std::to_string(engine.history().issue(0) + 1);
        site.polls.push_back(answer(c.balance, issue));
        pollNow();
        EXPECT_EQ(engine.history().issueText(0) == issue, c.drawRead);
        EXPECT_EQ(engine.statusBar().field(3), c.drawRead ? c.balance : "before");
    }
}

// A countdown of "5" is still running, so the poll asks nothing; at "0" the site is asked and its
// 40 seconds lose the 2.7 s the request took, giving 38.
TEST_F(SitePoll, TheCountdownIsAskedOnlyOnceItRanOutAndCorrectedByTheRequestsTime) {
    loaded("dswbj28", "4");
    setCountdown("5");
    site.polls.push_back(answer("1"));
    pollNow();
    EXPECT_EQ(site.countdownCalls, 0);
    EXPECT_EQ(countdown(), "5");

    setCountdown("0");
    // The hook runs while the countdown request is answered, so the clock moves only across that
    // request.
    site.duringCountdown = [this] { clockMs += 2700; };  // the answer takes 2.7 s
    site.polls.push_back(answer("1"));
    site.countdowns.push_back({"40", {}});
    pollNow();
    EXPECT_EQ(site.countdownCalls, 1);
    EXPECT_EQ(countdown(), "38");
}

// With 2 s elapsed, "2", "1" and "-5" end at or below zero, and "" and "abc" are unreadable, so
// the countdown stays "0". "3" minus 2 gives "1".
TEST_F(SitePoll, ACountdownThatIsNotAboveZeroAfterTheCorrectionIsLeft) {
    loaded("dswbj28", "4");
    site.duringCountdown = [this] { clockMs += 2000; };
    for (const char* seconds : {"", "2", "1", "-5", "abc"}) {
        setCountdown("0");
        site.polls.push_back(answer("1"));
        site.countdowns.push_back({seconds, {}});
        pollNow();
        EXPECT_EQ(countdown(), "0") << seconds;
    }
    // The loop left the countdown at "0", so this poll asks again.
    site.countdowns.push_back({"3", {}});
    site.polls.push_back(answer("1"));
    pollNow();
    EXPECT_EQ(countdown(), "1");
}

// A poll whose request failed fetches neither countdown nor record, so the loss streak keeps its
// 3.
TEST_F(SitePoll, APollWhoseRequestFailedAsksNothingMore) {
    loaded("dswbj28", "4");
    setCountdown("0");
    engine.roundParameters().setValue(param::LossStreak, "3");
    site.polls.push_back(answer("", "", "connection refused"));
    pollNow();
    EXPECT_EQ(site.countdownCalls, 0);
    EXPECT_EQ(site.recordCalls, 0);
    EXPECT_EQ(engine.roundParameters().value(param::LossStreak), "3");
}

// A record page that failed to load leaves the streak alone; a page whose only row is issue 999,
// not the newest draw 1001, counts as no bet and resets the streak to 0.
TEST_F(SitePoll, ARecordPageThatCouldNotBeFetchedSettlesNothing) {
    loaded("dswbj28", "4");
    engine.roundParameters().setValue(param::LossStreak, "3");
    site.polls.push_back(answer("100"));
    site.records.push_back({{}, "timed out", {}});
    pollNow();
    EXPECT_EQ(site.recordCalls, 1);
    EXPECT_EQ(engine.roundParameters().value(param::LossStreak), "3");
    // A page that came back without a bet on the newest draw: the user did not bet.
    site.polls.push_back(answer("100"));
    site.records.push_back({{"999", "100", "0", "-"}, {}, {}});
    pollNow();
    EXPECT_EQ(engine.roundParameters().value(param::LossStreak), "0");
}

// Unlike a failed request, a page without a balance still has its record fetched, but nothing from
// it is settled.
TEST_F(SitePoll, ARecordReadWhileThePollPageGaveNoBalanceSettlesNothing) {
    loaded("dswbj28", "4");
    engine.roundParameters().setValue(param::LossStreak, "3");
    site.polls.push_back(answer(""));  // an error page: no balance, no request error
    site.records.push_back({});        // and a record page without a row
    pollNow();
    EXPECT_EQ(site.recordCalls, 1);
    EXPECT_EQ(engine.roundParameters().value(param::LossStreak), "3");
}

// A 1000 bet on box 18 is submitted first. Two pending reads mark row 0 pending with the staked
// "1,000" shown as "1000", and two settled reads of 3,600 settle it once with 3600 - 1000 = 2600
// profit and one log line.
TEST_F(SitePoll, ABetIsPendingOnceAndSettledOnce) {
    loaded("dswbj28", "4");
    const BetRecord pending{"1002", "1,000", "0", "-"};
    const BetRecord settled{"1002", "1000", "3,600", "-"};
    engine.board().setBoxText(18, "1000");  // the bet the rows are of
    engine.autoBetting().submitBet();
    runJobs();
    site.polls.push_back(answer("9000"));
    site.records.push_back({pending, {}, {}});
    site.polls.push_back(answer("9000"));
    site.records.push_back({pending, {}, {}});
    pollNow();
    pollNow();
    DrawHistory& history = engine.history();
    ASSERT_EQ(history.rowCount(), 3);
    EXPECT_TRUE(history.isPending(0));
    EXPECT_EQ(history.cellText(0, col::Won), "竞猜中");
    EXPECT_EQ(history.cellText(0, col::Staked), "1000");

    for (int i = 0; i < 2; ++i) {
        site.polls.push_back(answer("12600", "1002"));
        site.records.push_back({settled, {}, {}});
        pollNow();
    }
    ASSERT_EQ(history.rowCount(), 3);
    EXPECT_FALSE(history.isPending(0));
    EXPECT_EQ(history.cellText(0, col::Won), "3600");
    EXPECT_EQ(history.cellText(0, col::Profit), "2600");
    EXPECT_EQ(engine.roundParameters().value(param::Profit), "2600");
    EXPECT_EQ(logWith("1002盈利 2600").size(), 1u);
}

// A history that lacked its newest page: the first poll shows draws the history has not
// seen, and the record lists a bet on one of them. Nothing of this run was bet before its
// first poll, so that bet is older than the run and moves nothing.
TEST_F(SitePoll, BetsListedUpToTheFirstPolledDrawAreOlderThanTheRun) {
    // Issue 1003 skips 1002, so the poll is held while the missed draw is fetched; the bet on 1002
    // is then older than the run.
    loaded("dswbj28", "4");
    site.polls.push_back(answer("9000", "1003"));
    site.records.push_back({BetRecord{"1002", "1000", "0", "-"}, {}, {}});
    pollNow();
    runJobs();  // the fill of the missed draw, then the held poll
    EXPECT_EQ(engine.history().issueText(0), "1003");
    EXPECT_TRUE(logWith("1002亏损").empty());
    EXPECT_EQ(engine.roundParameters().value(param::Profit), "0");
}

// Failures are counted across polls: the third in a row (i == 2) writes the single line and event,
// and later failures add none. One good poll writes the return once, and two later failures stay
// under the count.
TEST_F(SitePoll, ASilentSiteIsToldOnceAndItsReturnOnce) {
    loaded("dswbj28", "4");
    std::vector<EngineEvent> events;  // what the desktop is told
    // The subscription lives as long as `sub`, so events reach the vector until the test ends.
    auto sub = engine.events.connect([&](const EngineEvent& e) { events.push_back(e); });
    for (int i = 0; i < 5; ++i) {
        site.polls.push_back(answer("", "", "connection refused (127.0.0.1:9)"));
        pollNow();
        EXPECT_EQ(logWith("网站没有响应").size(), i >= 2 ? 1u : 0u) << i;
    }
    EXPECT_TRUE(session().siteSilent());
    EXPECT_EQ(logWith("网站没有响应")[0].text,
              "网站没有响应(连续3次查询失败: connection refused (127.0.0.1:9)),程序继续查询");
    for (int i = 0; i < 2; ++i) {
        site.polls.push_back(answer("500", "1002"));
        pollNow();
    }
    EXPECT_EQ(logWith("网站恢复响应").size(), 1u);
    EXPECT_FALSE(session().siteSilent());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, EngineEventKind::SiteSilent);
    EXPECT_EQ(events[0].text, logWith("网站没有响应")[0].text);
    EXPECT_EQ(events[1].kind, EngineEventKind::SiteAnswersAgain);
    EXPECT_EQ(engine.history().issueText(0), "1002");
    // Two silent polls are not worth a line.
    for (int i = 0; i < 2; ++i) {
        site.polls.push_back(answer(""));
        pollNow();
    }
    site.polls.push_back(answer("500"));
    pollNow();
    EXPECT_EQ(logWith("网站没有响应").size(), 1u);
    EXPECT_EQ(logWith("网站恢复响应").size(), 1u);
    EXPECT_EQ(events.size(), 2u);
}

// Three polls that get the login page end the session: one red line, one LoginEnded event, no new
// login and no silent-site line. The fourth tick sends no poll, so pollCalls stays 3.
TEST_F(SitePoll, ASessionTheSiteEndedIsToldOnceAndNothingLogsInAgain) {
    loaded("dswbj28", "4");
    const std::size_t logins = site.logins.size();
    std::vector<EngineEvent> events;
    auto sub = engine.events.connect([&](const EngineEvent& e) { events.push_back(e); });
    for (int i = 0; i < 4; ++i) {
        site.polls.push_back(answer(""));  // a login page: no markers, no error
        pollNow();
    }
    const auto lines = logWith("登陆可能已失效");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].colour, colour::kRed);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, EngineEventKind::LoginEnded);
    EXPECT_EQ(events[0].text, "登陆已失效，请重新登陆");
    EXPECT_EQ(logWith("登陆已失效，请重新登陆").size(), 1u);
    EXPECT_TRUE(logWith("网站没有响应").empty());
    EXPECT_TRUE(session().loginEnded());
    EXPECT_EQ(site.logins.size(), logins);
    EXPECT_EQ(site.pollCalls, 3);  // polling waits for the user's login
}

// pl=1 with plzq=15 gives 15000 ms and pl=0 gives 0. The third poll stops at the balance check
// before the period is sent, so only two values arrive.
TEST_F(SitePoll, TheOddsTimerPeriodFollowsTheSwitchOnEveryPoll) {
    loaded("pc28", "");
    std::vector<int> periods;
    auto keep = session().oddsPeriod.connect([&](int ms) { periods.push_back(ms); });
    settings({{"pl", "1"}, {"plzq", "15"}});
    site.polls.push_back(answer("1"));
    pollNow();
    settings({{"pl", "0"}});
    site.polls.push_back(answer("1"));
    pollNow();
    site.polls.push_back(answer(""));  // ended at the balance check
    pollNow();
    EXPECT_EQ(periods, (std::vector<int>{15000, 0}));
}

// The second tick finds the first poll still queued and adds nothing; the flag clears once the
// queued job has run.
TEST_F(SitePoll, OnlyOnePollRunsAtATime) {
    loaded("dswbj28", "4");
    engine.roundCycle().pollTick();
    engine.roundCycle().pollTick();
    EXPECT_EQ(queue.size(), 1u);
    EXPECT_TRUE(engine.roundCycle().pollRunning());
    runJobs();
    EXPECT_FALSE(engine.roundCycle().pollRunning());
    EXPECT_EQ(site.pollCalls, 1);
}

// The test game has no site to ask, so its tick queues no job.
TEST_F(SitePoll, TheTestGameNeverPolls) {
    selectGame(kTestGameId);
    settings({{"download", "1"}});
    engine.loginTestGame();
    engine.roundCycle().pollTick();
    EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace brennix::test
