// `brennix-cli play` says what the window's box says when "三余平压" is ticked on a game the
// prediction page does not cover.

#include "core/Text.h"
#include "support/CliRun.h"
#include "support/ProgramFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(RemainderPlay, TheTestGameSaysItHasNoRemainderPrediction) {
    brennix::test::TempDir dir;
    brennix::test::writeSettings(dir.path(), {{"download", "1"},
                                              {"qz28", "5"},
                                              {"tzsj", "2-3"},
                                              {"tzsl", "1000"},
                                              {"lb4", "0,0,0,0,0,0,1,0,"}});
    const auto result = brennix::test::runCli("play --dir '" + dir.path().string() +
                                                 "' --game qz28 --fast --auto --rounds 2");
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("\n# 提示: 此游戏暂不支持3余平压\n"), std::string::npos)
        << result.out;
}

}  // namespace
