/*
 * Checks entries of the game catalogue. It covers how captcha addresses are built for three games,
 * one game whose captcha has no code, one game with an empty game code, one game id, and the total
 * of 28 games.
 */
#include "sites/GameCatalogue.h"

#include <gtest/gtest.h>

namespace brennix {
namespace {

TEST(GameCatalogue, CaptchaAddresses) {
    const auto& games = gameCatalogue();
    auto find = [&](const std::string& text) -> const GameChoice& {
        for (const auto& g : games)
            if (g.item == text) return g;
        throw std::runtime_error(text);
    };
    // This game's captcha address uses a fixed host of its own and ignores the host passed in.
    EXPECT_EQ(captchaUrl(find("聚享游PC28"), "www.GAMEhost.com"),
              "http://www.oldhost.com/authCode.php?s=login");
    EXPECT_EQ(captchaUrl(find("天天钻PC28"), "h"), "https://h/member/numVerify");
    EXPECT_EQ(captchaUrl(find("蹦蹦网幸运28"), "h"), "");
    EXPECT_EQ(find("魔豆皮比特28").captcha, CaptchaSource::NoCode);
    EXPECT_EQ(find("PC蛋蛋").gameCode, "");
    EXPECT_EQ(find("豆玩急速10").gameId, "douwanjs10");
    EXPECT_EQ(games.size(), 28u);
}

}  // namespace
}  // namespace brennix
