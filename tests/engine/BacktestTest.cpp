// The backtest replays a real history through the test game's loop: checked round by round
// against stakes, payouts and multiplier moves worked out by hand.

#include "core/Text.h"
#include "engine/Backtest.h"
#include "engine/Engine.h"
#include "support/ProgramFolder.h"
#include "support/TempDir.h"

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
        test::writeBetOn13Folder(dir());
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
    test::writeSettings(dir(), {{"yxbsy", "1"}, {"yxbsyn", "97500"}});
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
    ASSERT_TRUE(tooShort.historyProblem());
    EXPECT_EQ(tooShort.historyProblem()->row, 0);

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

// A backtest history is strict: every row a draw of a "28" game, issues increasing. The
// first row that is not names itself; nothing is played.
// A script that switches after a lost round does so at the next bet moment: its switch
// reads the settled loss, which its run after the draw could not see yet.
TEST_F(BacktestFixture, AScriptThatSwitchesAfterALossSwitchesAtTheNextBetMoment) {
    std::ofstream(dir() / "Script" / "A.ini", std::ios::binary)
        << utf8ToGbk("[]\r\n压号(27)\r\n如果[胜负(1)=负]\r\n切换脚本(B)\r\n");
    std::ofstream(dir() / "Script" / "B.ini", std::ios::binary) << utf8ToGbk("[]\r\n压号(13)\r\n");
    auto engine = makeEngine();  // "lb3=1," ticks the first row, A
    ASSERT_EQ(engine->scriptTable().names(), (std::vector<std::string>{"A", "B", "B13"}));
    Backtest backtest(*engine, historyOf({1, 2, 3, 5, 13}), {3, "100000"});
    backtest.start();
    ASSERT_TRUE(backtest.playRound());
    EXPECT_EQ(engine->scriptTable().ticks(), (std::vector<bool>{true, false, false}));
    backtest.playRound();
    EXPECT_EQ(engine->scriptTable().ticks(), (std::vector<bool>{false, true, false}));
    const auto& rounds = backtest.rounds();
    ASSERT_EQ(rounds.size(), 2u);
    EXPECT_EQ(rounds[0].bet, 1000);  // A's 27, lost
    EXPECT_EQ(rounds[0].won, 0);
    EXPECT_EQ(rounds[1].bet, 2000);  // B's 13 at twice the stake, won
    EXPECT_EQ(rounds[1].won, 26660);
}

TEST(BacktestHistory, TheFirstRowThatIsNotADrawIsNamed) {
    struct Case {
        std::string text;
        long long row;       // 0: the history as a whole
        std::string about;   // a part of the sentence
    };
    const std::string two = "5000|123|6/5001|999|27/";
    const Case cases[] = {
        {"", 0, "没有一期开奖"},
        {" \r\n\t", 0, "没有一期开奖"},
        {"5000|123|6/", 0, "不多于预热的 1 期"},
        {two + "5002|4|4/", 3, "不是三个 0-9 的数字"},
        {two + "5002|1234|10/", 3, "不是三个 0-9 的数字"},
        {"5000|12a|3/", 1, "不是三个 0-9 的数字"},
        {"5000|123|7/", 1, "不是开奖号码 123 之和 6"},
        {"5000|999|99/", 1, "之和 27"},
        {"5000|000|-5/", 1, "之和 0"},
        {"5000|123|/", 1, "之和 6"},
        {two + "5001|123|6/", 3, "期号 5001 不大于上一期的 5001"},
        {"5001|123|6/5000|123|6/", 2, "期号 5000 不大于上一期的 5001"},
        {"|||/", 1, "不是 期号|开奖号码|和值/ 的格式"},
        {"5000|123/", 1, "不是 期号|开奖号码|和值/ 的格式"},
        {"//", 1, "不是 期号|开奖号码|和值/ 的格式"},
        {std::string(10 * 1024 * 1024, '/'), 1, "的格式"},
        {"abc|123|6/", 1, "期号“abc”不是期号数字"},
        {"-5|123|6/", 1, "不是期号数字"},
        {"\x01\xff\x1b[2J|123|6/", 1, "期号“???[2J”不是期号数字"},  // no raw bytes quoted
        {" 5000|123|6/", 0, "不多于"},  // white space between rows is allowed
        {"5000 |123|6/", 1, "不是期号数字"},
        {two + "5002|123|6", 3, "没有以 / 结尾"},
        {std::string("\x01\xff\xfe|9\x80/", 7), 1, "的格式"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::vector<BacktestDraw> draws;
        const auto problem = readBacktestDraws(c.text, 1, draws);
        ASSERT_TRUE(problem);
        EXPECT_EQ(problem->row, c.row);
        EXPECT_NE(problem->what.find(c.about), std::string::npos) << problem->what;
    }
}

TEST(BacktestHistory, ReadsRowsOnOneLineOrManyAndSaysWhereARowIsWrong) {
    std::vector<BacktestDraw> draws;
    EXPECT_FALSE(readBacktestDraws("\xEF\xBB\xBF" "5000|123|6/\n5001|000|0/\r\n 5003|999|27/\n",
                                   2, draws));
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[2].issue, 5003);
    EXPECT_EQ(draws[2].sum, 27);
    EXPECT_EQ(std::string(draws[1].digits, 3), "000");
    const auto problem = readBacktestDraws("5000|123|6/5001|123|7/", 0, draws);
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->sentence("draws.txt"), "draws.txt line 2: 和值“7”不是开奖号码 123 之和 6");
    const HistoryProblem wholeHistory{0, "历史数据里没有一期开奖"};
    EXPECT_EQ(wholeHistory.sentence("历史数据"), "历史数据: 历史数据里没有一期开奖");
}

}  // namespace
}  // namespace brennix
