// brennix-cli and the outside features: "三余平压" on the test game, which the prediction
// service does not cover.

#include "core/Text.h"
#include "support/CliRun.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

namespace fs = std::filesystem;

class OutsideCli : public ::testing::Test {
  protected:
    OutsideCli() : m_root(m_dir.path()) { fs::create_directories(m_root / "Script"); }
    void config(const std::string& text) const {
        std::ofstream(m_root / "config.ini", std::ios::binary) << brennix::utf8ToGbk(text);
    }
    brennix::test::CliRun play(const std::string& arguments) const {
        return brennix::test::runCli("play --dir '" + m_root.string() + "' " + arguments);
    }

    brennix::test::TempDir m_dir;
    fs::path m_root;
};

TEST_F(OutsideCli, RemainderMethodOnTheTestGameShowsItsMessageAndStakesNothing) {
    // "三余平压" is the only ticked method.
    config(
        "[setting]\r\ndownload=1\r\nqz28=5\r\ntzsj=2-2\r\ntzsl=1000\r\n"
        "lb4=0,0,0,0,0,0,1,0,\r\npredictionsite=127.0.0.1:1\r\n");
    const auto result = play("--fast --auto --rounds 3 --seed 3");
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_NE(result.out.find("# 提示: 此游戏暂不支持3余平压\n"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("# bet"), std::string::npos);
}

}  // namespace
