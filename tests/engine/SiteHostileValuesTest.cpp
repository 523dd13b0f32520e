// Values from a poll that no real round can have: an issue far above the newest draw is
// taken only when history page 1 shows it, a countdown outside 0..600 seconds is ignored,
// and a slip with a stake beyond the ceiling is not sent when no balance is known. A
// single such page changes nothing and the rounds go on.

#include "SiteSessionTestSupport.h"
#include "core/Text.h"

namespace brennix::test {
namespace {

class SiteHostileValues : public SiteSessionFixture {
  protected:
    void loaded() {
        selectGame("dswbj28", "4");
        settings({{"download", "1"}});
        HistoryPage page;
        page.draws = {{"1001", "1", "2", "3", "6"}, {"1000", "4", "5", "6", "15"}};
        site.pages[1] = page;
        loginAndLoad();
    }
    void pollShowing(const std::string& issue) {
        PollResult poll;
        poll.balance = "50000";
        poll.newest = SiteDraw{issue, "2", "7", "9", "18"};
        site.polls.push_back(poll);
        pollNow();
    }
};

TEST_F(SiteHostileValues, AFarIssueOnOnePageChangesNothing) {
    loaded();
    pollShowing("99999999999");
    EXPECT_EQ(engine.history().issueText(0), "1001");
    EXPECT_EQ(logWith("期号异常: 网站给出第99999999999期").size(), 1u);
    pollShowing("1002");  // the next page is the real one
    pollShowing("1003");
    EXPECT_EQ(engine.history().issueText(0), "1003");
    EXPECT_EQ(engine.history().rowCount(), 4);
    EXPECT_EQ(logWith("期号异常").size(), 1u);
}

// However often polls show a far issue, only history page 1 listing that draw (with the
// same result) makes it the newest one.
TEST_F(SiteHostileValues, AFarIssueIsTakenOnlyWhenTheHistoryPageShowsIt) {
    loaded();
    struct Step {
        const char* shown;
        const char* onPage1;  // the issue history page 1 lists on top ("" keeps the login's)
        const char* top;      // the newest draw afterwards
    };
    for (const Step& step : {
             Step{"5000000", "", "1001"},
             Step{"5000000", "", "1001"},  // the same issue again proves nothing
             Step{"5000000", "5000000", "5000000"},  // the page lists it: a renumbering
             Step{"9000000", "", "5000000"},
             Step{"9000000", "9000000", "9000000"},
             Step{"9001001", "", "9000000"},  // 1001 above: waits for the page
             Step{"9001000", "", "9001000"},  // 1000 above: taken at once
         }) {
        if (*step.onPage1) {
            HistoryPage page;
            page.draws = {{step.onPage1, "2", "7", "9", "18"}};
            site.pages[1] = page;
        }
        pollShowing(step.shown);
        EXPECT_EQ(engine.history().issueText(0), step.top) << step.shown;
    }
}

TEST_F(SiteHostileValues, AFarIssueWhoseHistoryRowDiffersIsNotTaken) {
    loaded();
    HistoryPage page;
    page.draws = {{"5000000", "1", "1", "1", "3"}};  // the page's result is another one
    site.pages[1] = page;
    pollShowing("5000000");
    pollShowing("5000000");
    EXPECT_EQ(engine.history().issueText(0), "1001");
    EXPECT_EQ(logWith("期号异常").size(), 1u);
}

TEST_F(SiteHostileValues, ACountdownOutsideZeroToSixHundredSecondsIsIgnoredOnce) {
    loaded();
    for (const char* seconds : {"99999", "99999", "-5", "601"}) {
        engine.roundParameters().setValue(param::Countdown, "0");
        site.countdowns.push_back({seconds, {}});
        pollShowing("1001");  // a page of a live session: its balance and the newest draw
        EXPECT_EQ(engine.roundParameters().value(param::Countdown), "0") << seconds;
    }
    EXPECT_EQ(logWith("倒计时异常: 网站给出99999秒").size(), 1u);
    EXPECT_EQ(logWith("倒计时异常").size(), 3u);
    site.countdowns.push_back({"600", {}});
    pollShowing("1001");
    EXPECT_EQ(engine.roundParameters().value(param::Countdown), "600");
}

TEST_F(SiteHostileValues, WithoutABalanceNoStakeAboveTheCeilingIsSent) {
    loaded();
    engine.statusBar().setBalance("");
    engine.board().setBoxText(3, "2000000000000");
    engine.autoBetting().submitBet();
    runJobs();
    EXPECT_TRUE(site.slips.empty());
    EXPECT_EQ(logWith("本轮投注未发送: 数字3的投注数量2000000000000超过上限1000000000000")
                  .size(),
              1u);
    engine.board().setBoxText(3, "1000");
    engine.autoBetting().submitBet();
    runJobs();
    ASSERT_EQ(site.slips.size(), 1u);
    EXPECT_EQ(site.slips[0].stakes[3], 1000);
}

// Whole rounds against a scripted game: one poll in the middle shows a far-future issue,
// the rounds before and after it bet once each and settle.
class SiteHostileRounds : public SiteSessionFixture {
  protected:
    SiteHostileRounds() : game(28, 60, 60, 1000000, 3), live(&game) { session().setAdapter(&live); }
    FakeGame game;
    ScriptedSite live;
};

TEST_F(SiteHostileRounds, AFarFutureIssuePageKeepsPlayingAndSettling) {
    selectGame("dswbj28", "4");
    settings({{"download", "3"},
              {"tzsl", "1000"},
              {"tzsj", "20-30"},
              {"lb1", "0,0,0,0,0,0,0,0,0,0,0,1,"},
              {"lb4", "0,1,0,0,0,0,0,0,"}});
    loginAndLoad();
    engine.autoBetting().startAutoBetting();
    for (int s = 0; s < 4 * 60; ++s) tick();
    const std::size_t betsBefore = game.bets().size();
    ASSERT_GE(betsBefore, 2u);
    PollResult bogus;
    bogus.balance = std::to_string(game.balance());
    bogus.newest = SiteDraw{"99999999999", "1", "1", "1", "3"};
    live.polls.push_back(bogus);
    for (int s = 0; s < 6 * 60; ++s) tick();

    EXPECT_EQ(logWith("期号异常").size(), 1u);
    const std::vector<FakeBet> placed = game.bets();
    EXPECT_GE(placed.size(), betsBefore + 3);
    for (const FakeBet& bet : placed) EXPECT_LT(bet.issue, 99999999999LL);
    EXPECT_LT(engine.history().issue(0), 99999999999LL);
    int settled = 0;
    for (int row = 0; row < engine.history().rowCount(); ++row) {
        const BetCells* cells = engine.history().betCells(row);
        if (cells && cells->won != "竞猜中") ++settled;
    }
    EXPECT_GE(settled, static_cast<int>(placed.size()) - 1);
}

}  // namespace
}  // namespace brennix::test
