// The odds timer's refresh against a fake PC蛋蛋 odds page.

#include "analysis/OddsStatistics.h"
#include "core/DrawHistory.h"
#include "core/Settings.h"
#include "fakesites/FakeSite.h"
#include "sites/HttpSession.h"

#include <deque>
#include <gtest/gtest.h>
#include <mutex>

namespace brennix {
namespace {

using test::FakeSite;

// Serves the odds page on the fake site from 28 odds strings; the handler and setZero both lock
// m_mutex, so a request never sees odds that are half changed.
class FakeOddsPage {
  public:
    FakeOddsPage() {
        m_site.server().Get(
            "/play/pgMy28Detail.aspx", [this](const httplib::Request&, httplib::Response& res) {
                std::lock_guard lock(m_mutex);
                std::string page = "<html><table>";
                for (int k = 0; k < 28; ++k)
                    page += "<tr><td><img src=\"/images/number_" + std::to_string(k) +
                            ".gif\"></td><td>" + m_odds[static_cast<std::size_t>(k)] + "</td></tr>";
                FakeSite::sendGbk(res, page + "</table></html>");
            });
        setZero("1000");
    }
    // Resets every result to 20 before setting result 0, so each call defines the whole page.
    void setZero(const std::string& odds) {
        std::lock_guard lock(m_mutex);
        m_odds.fill("20");
        m_odds[0] = odds;
    }
    FakeSite& site() { return m_site; }

  private:
    std::mutex m_mutex;
    OddsReading m_odds;
    FakeSite m_site;
};

class OddsStatisticsTest : public ::testing::Test {
  protected:
    // The history ends at issue 501, so the open issue is 502 and the round id source answers
    // R502; with the inline runner, each refresh finishes before it returns, which the first tests
    // rely on.
    OddsStatisticsTest() {
        history.loadHistory("500|111|3/501|222|6/");
        odds.setRunner(inlineRunner(http));
        odds.setRoundIdSource([] { return std::string("R502"); });
    }
    DrawHistory history;
    std::string gameId = "pc28";
    int scriptRefreshes = 0;
    FakeOddsPage page;
    HttpSession http;
    // Gets the history, the game id, the site host and a callback that counts script refreshes;
    // the lambdas read the fixture members on every call, so tests can change gameId between
    // ticks, and odds is declared last so that everything it captures already exists.
    OddsStatistics odds{{history, [this] { return gameId; }, [this] { return page.site().host(); },
                         [this] { ++scriptRefreshes; }}};
};

TEST_F(OddsStatisticsTest, ATickReadsTheOpenIssuesPage) {
    odds.refresh();
    auto sent = page.site().requestsTo("/play/pgMy28Detail.aspx");
    ASSERT_EQ(sent.size(), 1u);
    // The round id becomes the LID query value.
    EXPECT_EQ(sent[0].target, "/play/pgMy28Detail.aspx?LID=R502");
    ASSERT_EQ(odds.grid().rowCount(), 1);
    EXPECT_EQ(odds.grid().cellText(0, 0), "502");
    EXPECT_EQ(odds.grid().cellText(0, 1), "1000");
    // 1000 for result 0 is not above its reference.
    EXPECT_EQ(odds.grid().row(0).cells[0].mark, oddsmark::kNotAbove);
    EXPECT_EQ(scriptRefreshes, 1);
}

TEST_F(OddsStatisticsTest, TwoTicksInOneIssueLeaveOneRowWithTheSecondReading) {
    odds.refresh();
    page.setZero("1100");
    odds.refresh();
    ASSERT_EQ(odds.grid().rowCount(), 1);
    EXPECT_EQ(odds.grid().cellText(0, 1), "1100");
    EXPECT_EQ(odds.grid().row(0).cells[0].mark, oddsmark::kAbove);
    // The scripts refresh on every tick.
    EXPECT_EQ(scriptRefreshes, 2);
}

TEST_F(OddsStatisticsTest, TheFirstTickAfterADrawAddsARowAndBlackensTheDrawnCell) {
    odds.refresh();
    history.appendDraw("502", "9", "9", "8", "26");
    odds.refresh();
    ASSERT_EQ(odds.grid().rowCount(), 2);
    EXPECT_EQ(odds.grid().cellText(0, 0), "503");
    EXPECT_EQ(odds.grid().cellText(1, 0), "502");
    EXPECT_EQ(odds.grid().row(1).cells[26].mark, oddsmark::kDrawn);
    // Result 26 is not drawn in the new top row.
    EXPECT_EQ(odds.grid().row(0).cells[26].mark, oddsmark::kNotAbove);
}

// Only pc28 fetches odds; bbxy28 and qz28 send no request but still refresh the scripts.
TEST_F(OddsStatisticsTest, OtherGamesOnlyRefreshTheScripts) {
    gameId = "bbxy28";
    odds.refresh();
    gameId = "qz28";
    odds.refresh();
    EXPECT_TRUE(page.site().requests().empty());
    EXPECT_EQ(odds.grid().rowCount(), 0);
    EXPECT_EQ(scriptRefreshes, 2);
}

TEST_F(OddsStatisticsTest, APageWithoutOddsWritesNothingButScriptsStillRefresh) {
    page.setZero("0");
    odds.refresh();
    EXPECT_EQ(odds.grid().rowCount(), 0);
    EXPECT_EQ(scriptRefreshes, 1);
    // A site that is gone: the same.
    OddsStatistics gone{{history, [] { return std::string("pc28"); },
                         [] { return std::string("127.0.0.1:1"); }, [this] { ++scriptRefreshes; }}};
    gone.setRunner(inlineRunner(http));
    gone.refresh();
    EXPECT_EQ(gone.grid().rowCount(), 0);
    EXPECT_EQ(scriptRefreshes, 2);
}

TEST_F(OddsStatisticsTest, ATickWhileARefreshRunsIsSkipped) {
    std::deque<BackgroundJob> waiting;  // the host's worker, held back
    odds.setRunner([&](BackgroundJob job) { waiting.push_back(std::move(job)); });
    odds.refresh();
    // refreshing stays true until the held job's result runs, and ticks in between queue nothing.
    EXPECT_TRUE(odds.refreshing());
    odds.refresh();
    odds.refresh();
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(scriptRefreshes, 0);
    // A BackgroundJob called with the session returns the step to run afterwards; calling that
    // step applies the reading and clears refreshing.
    waiting.front()(http)();  // the worker finishes; its step runs on the engine's thread
    waiting.pop_front();
    EXPECT_FALSE(odds.refreshing());
    EXPECT_EQ(odds.grid().rowCount(), 1);
    EXPECT_EQ(scriptRefreshes, 1);
    odds.refresh();
    // Once idle, a tick queues a new job again.
    EXPECT_EQ(waiting.size(), 1u);
}

TEST(OddsTimer, PeriodRules) {
    // periodFor turns seconds text into milliseconds while analysis is on (0.5 becomes 500); zero,
    // empty or negative text, or analysis off, gives 0, which means stopped.
    EXPECT_EQ(OddsTimer::periodFor(true, "8"), 8000);
    EXPECT_EQ(OddsTimer::periodFor(true, "0.5"), 500);
    EXPECT_EQ(OddsTimer::periodFor(true, "0"), 0);
    EXPECT_EQ(OddsTimer::periodFor(true, ""), 0);
    EXPECT_EQ(OddsTimer::periodFor(true, "-3"), 0);
    EXPECT_EQ(OddsTimer::periodFor(false, "8"), 0);
    Settings settings;
    settings.oddsAnalysis = true;
    settings.oddsPeriod = "12";
    EXPECT_EQ(OddsTimer::periodFor(settings), 12000);
}

TEST(OddsTimer, TicksOnTheHostsClock) {
    OddsTimer timer;
    std::vector<long> periods;
    auto subscription = timer.periodChanged.connect([&](long p) { periods.push_back(p); });
    // advance returns how many ticks fell within the given milliseconds.
    EXPECT_EQ(timer.advance(100000), 0);  // stopped
    timer.setPeriod(3000);
    EXPECT_EQ(timer.advance(2000), 0);
    EXPECT_EQ(timer.advance(1000), 1);
    // 7000 ms hold two 3000 ms periods, leaving 1000 ms counted toward the next tick.
    EXPECT_EQ(timer.advance(7000), 2);
    timer.setPeriod(3000);  // set again by a poll: keeps counting (1 s are in)
    EXPECT_EQ(timer.advance(2000), 1);
    timer.setPeriod(5000);  // a new period counts afresh
    EXPECT_EQ(timer.advance(4000), 0);
    EXPECT_EQ(timer.advance(1000), 1);
    timer.setPeriod(0);
    EXPECT_FALSE(timer.running());
    EXPECT_EQ(timer.advance(60000), 0);
    // periodChanged fires only on a real change, so the repeated 3000 is absent.
    EXPECT_EQ(periods, (std::vector<long>{3000, 5000, 0}));
}

TEST_F(OddsStatisticsTest, TheTimerDrivesTheRefresh) {
    odds.timer().setPeriod(8000);
    for (int second = 0; second < 24; ++second) odds.advance(1000);
    // 24 seconds at an 8-second period give ticks at 8, 16 and 24 seconds, so three fetches.
    EXPECT_EQ(page.site().requestsTo("/play/pgMy28Detail.aspx").size(), 3u);
    odds.timer().setPeriod(0);
    for (int second = 0; second < 24; ++second) odds.advance(1000);
    EXPECT_EQ(page.site().requestsTo("/play/pgMy28Detail.aspx").size(), 3u);
}

}  // namespace
}  // namespace brennix
