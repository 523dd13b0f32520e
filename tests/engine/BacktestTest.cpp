// The backtest replays a real history through the test game's loop: checked round by round
// against stakes, payouts and multiplier moves worked out by hand.

#include "TempDir.h"
#include "core/Text.h"
#include "engine/Backtest.h"
#include "engine/Engine.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace brennix {
namespace {

// A draw with sum s as "issue|digits|sum/".
std::string item(long long issue, int sum) {
    const int a = std::min(sum, 9), b = std::min(sum - a, 9), c = sum - a - b;
    return std::to_string(issue) + "|" + std::to_string(a) + std::to_string(b) +
           std::to_string(c) + "|" + std::to_string(sum) + "/";
}

std::string historyOf(const std::vector<int>& sums, long long first = 5000) {
    std::string text;
    for (std::size_t i = 0; i < sums.size(); ++i) text += item(first + static_cast<long long>(i), sums[i]);
    return text;
}

class BacktestFixture : public ::testing::Test {
  protected:
    // One script that always stakes 13; every round bets at second 3 of a 10-second round,
    // 1000 coins times the multiplier, doubling after a loss up to four raises.
    void SetUp() override {
        std::filesystem::create_directories(dir() / "Script");
        std::ofstream(dir() / "Script" / "B13.ini", std::ios::binary) << utf8ToGbk("[]\r\n压号(13)\r\n");
        writeConfig({});
    }
    void writeConfig(const std::vector<std::string>& extra) {
        std::ofstream out(dir() / "config.ini", std::ios::binary);
        // lb3 ticks the first script, lb4 the bet method "脚本算法".
        out << "[setting]\r\nqz28=10\r\ntzsj=3-3\r\ntzsl=1000\r\nshfb=2\r\ngjy=4\r\n"
               "lb3=1,\r\nlb4=0,0,1,0,0,0,0,0,\r\n";
        for (const auto& line : extra) out << utf8ToGbk(line) << "\r\n";
    }
    std::unique_ptr<Engine> makeEngine() {
        auto engine = std::make_unique<Engine>(dir());
        engine->setGameId(kTestGameId);
        engine->log().setClock([] { return std::string("00:00:00"); });
        engine->random().setFixedSeed(3);
        engine->loadSettings();
        return engine;
    }
    const std::filesystem::path& dir() const { return m_temp.path(); }

  private:
    test::TempDir m_temp;
};

struct ExpectedRound {
    int sum;
    long long bet, won;
    const char* multiplierAfter;
};

TEST_F(BacktestFixture, EveryRoundMatchesTheHandComputedTable) {
    auto engine = makeEngine();
    // Three warm-up draws, then five rounds.
    Backtest backtest(*engine, historyOf({1, 2, 3, 5, 13, 7, 7, 13}), {3, "100000"});
    backtest.run();
    const ExpectedRound expected[] = {
        {5, 1000, 0, "2"},       // lost: the stake doubles
        {13, 2000, 26660, "1"},  // 2000 x 13.33
        {7, 1000, 0, "2"},
        {7, 2000, 0, "4"},
        {13, 4000, 53320, "1"},
    };
    const auto& rounds = backtest.rounds();
    ASSERT_EQ(rounds.size(), std::size(expected));
    double balance = 100000;
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        SCOPED_TRACE(i);
        const ExpectedRound& e = expected[i];
        balance += static_cast<double>(e.won - e.bet);
        EXPECT_EQ(rounds[i].issue, std::to_string(5003 + i));
        EXPECT_EQ(rounds[i].sum, e.sum);
        EXPECT_EQ(rounds[i].bet, e.bet);
        EXPECT_EQ(rounds[i].won, e.won);
        EXPECT_EQ(rounds[i].balance, balance);
        EXPECT_EQ(rounds[i].multiplier, e.multiplierAfter);
    }
    const BacktestSummary& s = backtest.summary();
    EXPECT_EQ(s.rounds, 5);
    EXPECT_EQ(s.bets, 5);
    EXPECT_EQ(s.wins, 2);
    EXPECT_EQ(s.losses, 3);
    EXPECT_EQ(s.longestLosingStreak, 2);
    EXPECT_EQ(s.maxMultiplier, 4);
    EXPECT_EQ(s.balance, balance);
    EXPECT_EQ(s.profit, balance - 100000);
    // Peak 123660 after round 2, then 122660 and 120660: the deepest fall is 3000.
    EXPECT_EQ(s.maxDrawdown, 3000);
    EXPECT_EQ(s.stoppedBy, "");
    // No bet waits after the last draw: nothing is left to settle it.
    EXPECT_EQ(engine->history().issue(0), 5007);
    EXPECT_FALSE(engine->history().isPending(0));
}

TEST_F(BacktestFixture, ALossLimitEndsThePlayAndSaysWhich) {
    writeConfig({"yxbsy=1", "yxbsyn=97500"});
    auto engine = makeEngine();
    Backtest backtest(*engine, historyOf({1, 2, 3, 5, 7, 7, 13, 13}), {3, "100000"});
    backtest.run();
    // 100000 - 1000 - 2000 = 97000 after round 2: at or below 97500, betting stops.
    EXPECT_EQ(backtest.summary().rounds, 2);
    EXPECT_EQ(backtest.summary().stoppedBy, "loss_limit");
    EXPECT_EQ(backtest.summary().balance, 97000);
}

TEST_F(BacktestFixture, AShortHistoryPlaysNoRoundAndTheSameInputGivesTheSameCurve) {
    auto engine = makeEngine();
    Backtest tooShort(*engine, historyOf({1, 2, 3}), {3, "100000"});
    tooShort.run();
    EXPECT_TRUE(tooShort.rounds().empty());
    EXPECT_EQ(tooShort.totalRounds(), 0);

    std::vector<int> sums;
    for (int i = 0; i < 120; ++i) sums.push_back((i * 7 + 3) % 28);
    auto play = [&] {
        auto e = makeEngine();
        Backtest b(*e, historyOf(sums), {100, "100000"});
        b.run();
        return backtestCsv(b.rounds());
    };
    const std::string first = play();
    EXPECT_EQ(first, play());
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 21);  // header + 20 rounds
}

}  // namespace
}  // namespace brennix
