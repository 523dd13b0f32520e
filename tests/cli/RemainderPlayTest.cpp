// `brennix-cli play` says what the window's box says when "三余平压" is ticked on a game the
// prediction page does not cover.

#include "CliRunner.h"
#include "core/Text.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(RemainderPlay, TheTestGameSaysItHasNoRemainderPrediction) {
    brennix::clitest::TempDir dir;
    std::ofstream(dir.path() / "config.ini", std::ios::binary) << brennix::utf8ToGbk(
        "[setting]\r\ndownload=1\r\nqz28=5\r\ntzsj=2-3\r\ntzsl=1000\r\n"
        "lb4=0,0,0,0,0,0,1,0,\r\n");
    const auto result = brennix::clitest::runCli("play --dir '" + dir.path().string() +
                                                 "' --game qz28 --fast --auto --rounds 2");
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("\n# 提示: 此游戏暂不支持3余平压\n"), std::string::npos)
        << result.out;
}

}  // namespace
