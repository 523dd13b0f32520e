// A round whose stakes come out below 0 sends nothing and says so in one log line, so the
// failure cannot look like a bet.

#include "BettingFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace brennix::test {
namespace {

class NegativeTotal : public BettingFixture {
  protected:
    void SetUp() override {
        BettingFixture::SetUp();
        loadDraws(30);
        setBalance("50000");
    }
    long long linesWith(const std::string& part) const {
        const auto texts = logTexts();
        return std::count_if(texts.begin(), texts.end(), [&](const std::string& text) {
            return text.find(part) != std::string::npos;
        });
    }
};

TEST_F(NegativeTotal, ANegativeMultiplierSendsNothingAndSaysWhy) {
    config({"tzsl=1000"});
    engine->roundCycle().setAutoBetCaption("30");
    params().setValue(param::Multiplier, "-3");
    board().fillStandard(",0,1,2,");
    betting().computeStakes();
    EXPECT_LT(board().boardTotal(), 0);
    EXPECT_TRUE(slips.empty());
    EXPECT_EQ(balance(), "50000");
    EXPECT_EQ(linesWith("未投注"), 1);
    EXPECT_TRUE(logged("本轮投注总额为-3000，小于0，未投注：当前倍数为负数", colour::kRed));
}

TEST_F(NegativeTotal, ABalanceBelowTheReserveSaysSo) {
    config({"bliu=40000"});
    setBalance("30000");
    board().fillStandard(",0,1,2,");
    betting().computeStakes();
    EXPECT_TRUE(slips.empty());
    EXPECT_TRUE(logged("本轮投注总额为-10000，小于0，未投注：余额少于保留数量", colour::kRed));
}

TEST_F(NegativeTotal, AnEmptyBoardOrAPausedRoundLogsNothing) {
    config({"tzsl=1000"});
    engine->roundCycle().setAutoBetCaption("30");
    betting().computeStakes();  // nothing chosen: total 0
    params().setValue(param::Multiplier, "-1");
    engine->auxSettings().setTicked(aux::LossPause, true);
    engine->auxSettings().setConfig(aux::LossPause, 1, param(param::LossStreak));
    engine->auxSettings().setConfig(aux::LossPause, 2, "5");
    board().fillStandard(",3,");
    betting().computeStakes();  // paused: the pause is why nothing is sent
    EXPECT_TRUE(slips.empty());
    EXPECT_EQ(linesWith("未投注"), 0);
}

}  // namespace
}  // namespace brennix::test
