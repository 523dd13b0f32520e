// brennix-cli backtest: the play trace, the summary block and the curve file, equal to the
// core backtest with the same settings, and the usage errors.

#include "core/Text.h"
#include "support/CliRun.h"
#include "support/ProgramFolder.h"
#include "support/TempDir.h"

#include <fstream>
#include <gtest/gtest.h>

namespace brennix {
namespace {

// Before each test, writes the bet-on-13 program folder and an eight-draw history into a temporary
// folder.
class BacktestCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        test::writeBetOn13Folder(dir());
        std::string text;
        // The digits are min(s,9), then s minus that, then 0, so they add up to s; 13, for
        // example, gives "940". With warmup 3, issues 5003 to 5007 are played, and 13 wins at 5004
        // and at 5007.
        const int sums[] = {1, 2, 3, 5, 13, 7, 7, 13};
        for (int i = 0; i < 8; ++i) {
            const int s = sums[i], a = std::min(s, 9), b = s - a;
            text += std::to_string(5000 + i) + "|" + std::to_string(a) + std::to_string(b) + "0|" +
                    std::to_string(s) + "/";
        }
        // Issues run from 5000 to 5007, and the file ends with a line break.
        std::ofstream(history(), std::ios::binary) << text << "\n";
    }
    std::filesystem::path dir() const { return m_temp.path() / "prog"; }
    std::filesystem::path history() const { return m_temp.path() / "draws.txt"; }
    // Every test adds its own options to these two paths.
    std::string base() const {
        return "backtest --history " + history().string() + " --dir " + dir().string();
    }

  private:
    test::TempDir m_temp;
};

TEST_F(BacktestCommand, PrintsTheTraceTheSummaryAndTheCurve) {
    const auto curve = dir() / "curve.csv";
    const test::CliRun run =
        test::runCli(base() + " --warmup 3 --balance 100000 --curve " + curve.string());
    ASSERT_EQ(run.exitCode, 0) << run.out;
    // 5003 draws sum 5, a loss, so the bet at 5004 doubles. The later losses at 5005 and 5006 take
    // the multiplier from 2 to 4.
    EXPECT_NE(run.out.find("# bet 5003 total=1000 multiplier=1"), std::string::npos);
    EXPECT_NE(run.out.find("# multiplier 2 -> 4"), std::string::npos);
    const std::string summary =
        "balance=169980 profit=69980 multiplier=1\nrounds=5\nbets=5\nwins=2\nlosses=3\n"
        "profit=69980\nbalance=169980\nmax_drawdown=3000\nlongest_losing_streak=2\n"
        "max_multiplier=4\nstopped_by=\n";
    // Compares only the tail of the output with the summary block; min keeps substr in range when
    // the output is shorter than the block.
    EXPECT_EQ(run.out.substr(run.out.size() - std::min(run.out.size(), summary.size())), summary);
    const std::string csv = test::readBytes(curve);
    EXPECT_EQ(csv.substr(0, csv.find('\n')), "round,issue,sum,bet,won,profit,balance,multiplier");
    // Row 2 traced: 100000 - 1000 - 2000 + 26660 = 123660, after the win at 5004 resets the
    // multiplier to 1.
    EXPECT_NE(csv.find("2,5004,13,2000,26660,24660,123660,1\n"), std::string::npos);
}

TEST_F(BacktestCommand, StopRuleIsNamed) {
    const test::CliRun run =
        test::runCli(base() + " --warmup 3 --balance 100000 --set yxbsy=1 --set yxbsyn=99500");
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("rounds=1\n"), std::string::npos);
    EXPECT_NE(run.out.find("stopped_by=loss_limit\n"), std::string::npos);
}

TEST_F(BacktestCommand, UnusableArgumentsExitWithTwo) {
    for (const std::string& args :
         {std::string("backtest --dir ") + dir().string(), base() + " --warmup -1",
          base() + " --balance 0", base() + " --game bbkx16",
          "backtest --history /nonexistent --dir " + dir().string()}) {
        EXPECT_EQ(test::runCli(args).exitCode, 2) << args;
    }
}

// A history that is not a list of draws is refused before anything is played: the row that
// is not a draw is named, counted from 1 along the "/" ends, on one line or many.
TEST_F(BacktestCommand, AHistoryThatIsNotDrawsIsRefusedWithItsRow) {
    struct Case {
        std::string text, error;
    };
    const std::string file = history().string();
    // Rows are counted by "/" ends, whatever line breaks lie between them. The last case holds two
    // draws, not more than the three warmup draws.
    const Case cases[] = {
        {"5000|123|6/5001|123|6/5002|99|18/", file + " line 3: 开奖号码“99”不是三个 0-9 的数字"},
        {"5000|123|6/\n5001|999|99/\n", file + " line 2: 和值“99”不是开奖号码 999 之和 27"},
        {"5001|123|6/5000|123|6/",
         file + " line 2: 期号 5000 不大于上一期的 5001，期号须从旧到新递增"},
        {"", file + ": 历史数据里没有一期开奖"},
        {"5000|123|6/5001|123|6/",
         file + ": 历史只有 2 期开奖，不多于预热的 3 期，没有可回测的一期"},
    };
    for (const Case& c : cases) {
        // trunc replaces the previous case's history, so each case reads only its own text.
        std::ofstream(history(), std::ios::binary | std::ios::trunc) << c.text;
        const test::CliRun run =
            test::runCliCapturingErrors(base() + " --warmup 3", dir() / "stderr.txt");
        EXPECT_EQ(run.exitCode, 2) << c.text;
        // The refusal goes to stderr alone; stdout stays empty.
        EXPECT_EQ(run.out, "") << c.text;
        EXPECT_EQ(run.err, "brennix-cli: " + c.error + "\n");
    }
}

}  // namespace
}  // namespace brennix
