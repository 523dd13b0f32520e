// `brennix-cli play` on PC蛋蛋 with the odds timer on ("pl=1", period "plzq=8"): the grid
// fills during the site run from the odds page of the round the polls name, the top row
// holds the open round's odds with their marks and each drawn round's result is black.

#include "core/IniFile.h"
#include "core/Text.h"
#include "fakesites/PcDanDanFake.h"
#include "support/CliRun.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <map>

namespace {

using brennix::test::PcDanDanFake;

class SitePlayOdds : public ::testing::Test {
  protected:
    SitePlayOdds() : m_root(m_dir.path()) {
        brennix::IniFile servers(m_root / "sever.ini");
        servers.set("pc蛋蛋", "sever", m_fake.site().host());
        servers.save();
        brennix::IniFile config(m_root / "config.ini");
        config.set("setting", "download", "1");
        config.set("setting", "pcviewstate", PcDanDanFake::kPageState);
        config.save();
        m_fake.sessions().showCaptcha(m_fake.account().captcha);  // typed before the picture comes
        ::setenv("BRENNIX_PASSWORD", m_fake.account().password.c_str(), 1);
    }
    ~SitePlayOdds() override { ::unsetenv("BRENNIX_PASSWORD"); }

    brennix::test::CliRun run(const std::string& arguments) {
        return brennix::test::runCli("play --dir '" + m_root.string() +
                                            "' --game pc28 --account '" + m_fake.account().account +
                                            "' --captcha " + m_fake.account().captcha + " " +
                                            arguments,
                                        "2>&1 </dev/null");
    }

    brennix::test::TempDir m_dir;
    std::filesystem::path m_root;
    PcDanDanFake m_fake;
};

TEST_F(SitePlayOdds, TheTimerFillsTheGridFromTheOpenRoundsOddsPage) {
    const auto result = run("--fast --rounds 3 --set pl=1 --set plzq=8 --tables");
    ASSERT_EQ(result.exitCode, 0) << result.out;
    const auto rows = brennix::test::section(result.out, "odds");
    ASSERT_GE(rows.size(), 3u) << result.out;

    // Every page asked was an open round's, by the round id the polls named.
    const auto asked = m_fake.site().requestsTo("/play/pgMy28Detail.aspx");
    ASSERT_FALSE(asked.empty());
    std::map<long long, int> draws;
    for (const auto& draw : m_fake.game().draws()) draws[draw.issue] = draw.result;

    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto cells = brennix::splitText(rows[r], "\t");
        ASSERT_EQ(cells.size(), 29u) << rows[r];
        const long long round = brennix::readWhole(cells[0]);
        if (r > 0) {
            EXPECT_EQ(brennix::readWhole(rows[r - 1].substr(0, rows[r - 1].find('\t'))), round + 1);
        }
        for (int k = 0; k < 28; ++k) {
            const std::string& cell = cells[static_cast<std::size_t>(k) + 1];
            const std::string text = PcDanDanFake::oddsText(round, k);
            const bool above = brennix::readNumber(text) > brennix::referenceOdds(k);
            const bool drawn = r > 0 && draws.count(round) && draws[round] == k;
            EXPECT_EQ(cell, text + "/" +
                                (drawn   ? "k"
                                 : above ? "r"
                                         : "b"))
                << "round " << round << " result " << k;
        }
    }
    // The top row is the round the last refresh asked for, open at that time (the run
    // may end on the poll that saw its draw).
    const long long top = brennix::readWhole(rows[0].substr(0, rows[0].find('\t')));
    EXPECT_EQ(asked.back().target, "/play/pgMy28Detail.aspx?LID=" + PcDanDanFake::roundIdOf(top));
    EXPECT_GE(top, m_fake.game().nextIssue() - 1);
    EXPECT_LE(top, m_fake.game().nextIssue());
}

TEST_F(SitePlayOdds, WithTheTimerOffNoOddsPageIsAsked) {
    const auto result = run("--fast --rounds 2 --set pl=0 --set plzq=8 --tables");
    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_TRUE(brennix::test::section(result.out, "odds").empty());
    EXPECT_TRUE(m_fake.site().requestsTo("/play/pgMy28Detail.aspx").empty());
}

}  // namespace
