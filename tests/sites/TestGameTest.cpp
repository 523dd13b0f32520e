/*
 * Checks the fake draw history text that makeTestHistory builds for the test game, and a few
 * entries of the game catalogue. The history text is both split by hand and loaded into
 * DrawHistory, so its format must suit both.
 */
#include <gtest/gtest.h>

#include "core/DrawHistory.h"
#include "core/Random.h"
#include "core/Text.h"
#include "sites/GameCatalogue.h"
#include "sites/TestGame.h"

namespace brennix {
namespace {

// Seed 7 makes the draws repeatable. One page gives 20 "issue|digits|sum" items joined by "/",
// issues 100000 to 100019 with the oldest first, and DrawHistory puts the newest at index 0.
TEST(TestGameHistory, OnePageMakesTwentyDrawsOldestFirst) {
    Random random(7);
    const std::string text = makeTestHistory(random, 1);
    const auto items = splitNonEmpty(text, "/");
    ASSERT_EQ(items.size(), 20u);
    EXPECT_EQ(splitText(items.front(), "|")[0], "100000");
    EXPECT_EQ(splitText(items.back(), "|")[0], "100019");
    for (const auto& item : items) {
        const auto fields = splitText(item, "|");
        ASSERT_EQ(fields.size(), 3u);
        ASSERT_EQ(fields[1].size(), 3u);
        // Each digit character minus '0' gives its value, so digits "345" must carry the sum "12".
        const int sum = (fields[1][0] - '0') + (fields[1][1] - '0') + (fields[1][2] - '0');
        EXPECT_EQ(fields[2], std::to_string(sum));
    }
    DrawHistory history;
    history.loadHistory(text);
    EXPECT_EQ(history.issueText(0), "100019");
}

// A page count of zero or below gives an empty text.
TEST(TestGameHistory, NoPagesNoDraws) {
    Random random(1);
    EXPECT_EQ(makeTestHistory(random, 0), "");
    EXPECT_EQ(makeTestHistory(random, -3), "");
}

TEST(GameCatalogue, CaptchaAddresses) {
    const auto& games = gameCatalogue();
    auto find = [&](const std::string& text) -> const GameChoice& {
        for (const auto& g : games)
            if (g.item == text) return g;
        throw std::runtime_error(text);
    };
    // The address takes the host with "GAME" replaced by "old", case ignored.
    EXPECT_EQ(captchaUrl(find("聚享游PC28"), "www.GAMEhost.com"), "http://www.oldhost.com/authCode.php?s=login");
    EXPECT_EQ(captchaUrl(find("天天钻PC28"), "h"), "https://h/member/numVerify");
    EXPECT_EQ(captchaUrl(find("蹦蹦网幸运28"), "h"), "");
    EXPECT_EQ(find("魔豆皮比特28").captcha, CaptchaSource::NoCode);
    EXPECT_EQ(find("PC蛋蛋").gameCode, "");
    EXPECT_EQ(find("豆玩急速10").gameId, "douwanjs10");
    EXPECT_EQ(games.size(), 28u);
}

}  // namespace
}  // namespace brennix
