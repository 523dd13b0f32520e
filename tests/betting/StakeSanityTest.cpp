// Before a slip is sent every stake is a number from 0 up to the balance shown and the
// total is not above it; otherwise nothing is sent and one log line says why. No amount is
// ever converted to a whole stake outside the range a stake can hold.

#include "BettingFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace brennix::test {
namespace {

class StakeSanity : public BettingFixture {
  protected:
    void SetUp() override {
        BettingFixture::SetUp();
        engine->setGameId("dswbj28");  // a site: its balance bounds every slip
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

TEST_F(StakeSanity, ASlipWithANegativeOrAbsurdStakeIsNotSent) {
    struct Case {
        std::vector<std::pair<int, std::string>> boxes;
        const char* reason;
    };
    const Case cases[] = {
        {{{3, "1000"}, {5, "-200"}}, "数字5的投注数量-200小于0"},
        {{{3, "99999999999999999999"}}, "数字3的投注数量99999999999999999999超过余额50000"},
        {{{4, "9223372036854775808"}}, "数字4的投注数量9223372036854775808超过余额50000"},
        {{{1, "30000"}, {2, "30000"}}, "投注总额60000超过余额50000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        board().clearBoard();
        for (const auto& [n, text] : c.boxes) board().setBoxText(n, text);
        const std::size_t before = slips.size();
        const long long lines = linesWith("本轮投注未发送");
        betting().submitBet();
        EXPECT_EQ(slips.size(), before);
        EXPECT_EQ(balance(), "50000");
        EXPECT_EQ(linesWith("本轮投注未发送"), lines + 1);
        EXPECT_TRUE(logged(std::string("本轮投注未发送: ") + c.reason, colour::kRed));
    }
    // A sane board still goes out, its stakes as whole numbers.
    board().clearBoard();
    board().setBoxText(7, "2500.7");
    board().setBoxText(8, "0");
    betting().submitBet();
    ASSERT_EQ(slips.size(), 1u);
    EXPECT_EQ(slips[0].stakes[7], 2500);
    EXPECT_EQ(slips[0].stakes[8], 0);

    // The test game refuses a negative stake too (what its balance cannot cover it refuses
    // with its own box).
    engine->setGameId("qz28");
    board().clearBoard();
    board().setBoxText(3, "1000");
    board().setBoxText(4, "-1");
    betting().submitBet();
    EXPECT_EQ(slips.size(), 1u);
    EXPECT_TRUE(logged("本轮投注未发送: 数字4的投注数量-1小于0", colour::kRed));
}

}  // namespace
}  // namespace brennix::test
