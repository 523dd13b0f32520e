// `brennix-cli play` on every game of the game menu against its fake site: the login and
// history download with the tables printed, and five automatic rounds in which every bet
// the site received holds exactly the stakes of its "# bet" line, every bet settles once
// with the site's payout and the multiplier follows the progression; each game against both
// layouts of its fake's pages. Also the fake site served by hand, as the README shows.

#include "core/IniFile.h"
#include "core/Text.h"
#include "fakesites/FakeGame.h"
#include "fakesites/FakeSites.h"
#include "support/BetTrace.h"
#include "support/CliRun.h"
#include "support/ProgramFolder.h"
#include "support/Progression.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

using brennix::GameChoice;
using brennix::test::BetLine;
using brennix::test::betLines;
using brennix::test::CliRun;
using brennix::test::FakeBet;
using brennix::test::Layout;
using brennix::test::RunningFake;

// True unless the game's captcha source is None or NoCode. It decides whether run() passes
// `--captcha`.
bool typesCaptcha(const GameChoice& choice) {
    return choice.captcha != brennix::CaptchaSource::None &&
           choice.captcha != brennix::CaptchaSource::NoCode;
}

using GameInLayout = std::tuple<GameChoice, Layout>;

// Parameterized over each menu game paired with each fake-page layout. The constructor starts the
// fake and points the program folder at it. If the fake does not start, m_fake stays empty and
// every test fails on its first assertion.
class SitePlayAllGames : public ::testing::TestWithParam<GameInLayout> {
  protected:
    SitePlayAllGames() : m_root(m_dir.path()) {
        m_fake = brennix::test::startFake(game(), m_root, std::get<1>(GetParam()));
        if (!m_fake) return;
        brennix::test::writeSiteFolder(m_root, game().section, m_fake->host(), m_fake->settings);
        ::setenv("BRENNIX_PASSWORD", m_fake->login().password.c_str(), 1);
        // The certificate authority file is set only when this fake provides one.
        if (!m_fake->authorityFile.empty())
            ::setenv("BRENNIX_CA_FILE", m_fake->authorityFile.c_str(), 1);
    }
    // Unsets both variables so the next parameter's fixture does not inherit this one's password
    // or certificate file.
    ~SitePlayAllGames() override {
        ::unsetenv("BRENNIX_PASSWORD");
        ::unsetenv("BRENNIX_CA_FILE");
    }

    // Static because GetParam is available from a static context in a parameterized fixture.
    static const GameChoice& game() { return std::get<0>(GetParam()); }

    // Builds the play command from the game and the fake's login. `--code` is added only for games
    // with a code, and `--captcha` only for games that type one.
    CliRun run(const std::string& arguments) {
        const GameChoice& game = SitePlayAllGames::game();
        std::string command = "play --dir '" + m_root.string() + "' --game " + game.gameId;
        if (!game.gameCode.empty()) command += " --code '" + game.gameCode + "'";
        command += " --account '" + m_fake->login().account + "'";
        if (typesCaptcha(game)) command += " --captcha '" + m_fake->login().captcha + "'";
        // Standard input comes from /dev/null, so any prompt reads end of file instead of waiting.
        // Standard error is merged so failure messages include it.
        return brennix::test::runCli(command + " " + arguments, "2>&1 </dev/null");
    }

    brennix::test::TempDir m_dir;
    fs::path m_root;
    std::unique_ptr<RunningFake> m_fake;
};

// `--rounds 0 --tables` only logs in and downloads. The history section must list the fake's draws
// in the fake's own order, newest first, at least 20 of them and no more than it holds.
TEST_P(SitePlayAllGames, RoundsZeroLogsInAndLoadsTheSitesDrawsNewestFirst) {
    ASSERT_TRUE(m_fake);
    const CliRun result = run("--rounds 0 --tables");
    ASSERT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("] 数据获取完毕，想获取更多数据在设置中设置\n"), std::string::npos)
        << result.out;
    const auto history = brennix::test::section(result.out, "history");
    const auto draws = m_fake->game().draws();
    // Each history row begins with the issue, and the issue is the text before the first tab.
    ASSERT_GE(history.size(), 20u) << result.out;
    ASSERT_LE(history.size(), draws.size());
    for (std::size_t row = 0; row < history.size(); ++row)
        EXPECT_EQ(history[row].substr(0, history[row].find('\t')), std::to_string(draws[row].issue))
            << "row " << row;
    EXPECT_EQ(result.out.find(m_fake->login().password), std::string::npos);
}

TEST_P(SitePlayAllGames, FiveAutomaticRoundsBetAsTheirLinesSayAndSettleOnce) {
    ASSERT_TRUE(m_fake);
    const CliRun result = run("--fast --auto --rounds 5");
    ASSERT_EQ(result.exitCode, 0) << result.out;
    // Bets are keyed by issue. A second bet on the same issue fails emplace and is reported.
    std::map<long long, FakeBet> placed;
    for (const FakeBet& bet : m_fake->game().bets())
        EXPECT_TRUE(placed.emplace(bet.issue, bet).second) << "two bets on " << bet.issue;

    // Every line's stakes reached the site, result by result.
    const std::vector<BetLine> lines = betLines(result.out);
    ASSERT_GE(lines.size(), 2u) << result.out;
    EXPECT_EQ(lines.size(), placed.size()) << result.out;
    for (const BetLine& line : lines) {
        ASSERT_EQ(placed.count(line.issue), 1u) << "no bet on " << line.issue;
        // Each bet line must carry 28 stakes, one per result 0..27, which are compared as whole
        // numbers with the site's.
        ASSERT_EQ(line.stakes.size(), 28u);
        for (std::size_t n = 0; n < 28; ++n)
            EXPECT_EQ(brennix::readWhole(line.stakes[n]), placed[line.issue].stakes[n])
                << line.issue << " result " << n;
    }

    // Every bet the site settled before the last poll settled once; the newest may have
    // been drawn after it. The multiplier doubles after a loss up to three times and goes
    // back to 1 after a win.
    brennix::test::Doubling doubling(3);
    // Walks the bets in order, checking that each multiplier matches the progression model. It
    // stops at the first bet the site has not settled, since the model cannot advance past it.
    for (const BetLine& line : lines) {
        EXPECT_EQ(line.multiplier, doubling.multiplier()) << "bet on " << line.issue;
        const FakeBet& bet = placed[line.issue];
        if (!bet.settled) break;
        const long long profit = bet.won - bet.total;
        // The settlement line names the site's payout: "ISSUE盈利 P" or "ISSUE亏损 P".
        const std::string settled =
            std::to_string(line.issue) + (profit > 0 ? "盈利 " : "亏损 ") + std::to_string(profit);
        // The match must end in a newline or a space, so "123亏损 -1000" is not counted inside
        // "123亏损 -10000".
        const int seen = brennix::test::occurrences(result.out, settled + "\n") +
                         brennix::test::occurrences(result.out, settled + " ");
        // The newest bet may have been drawn after the last poll, so it may appear settled at most
        // once rather than exactly once.
        if (line.issue == lines.back().issue)
            EXPECT_LE(seen, 1) << settled;
        else
            EXPECT_EQ(seen, 1) << settled << "\n" << result.out;
        // Advances the progression with this bet's result before the next line's multiplier is
        // checked.
        doubling.settle(bet.total, bet.won);
    }
    EXPECT_NE(result.out.find("\nbalance="), std::string::npos);
}

// Only catalogue entries with a non-empty section count as menu games and are run here.
std::vector<GameChoice> menuGames() {
    std::vector<GameChoice> games;
    for (const GameChoice& choice : brennix::gameCatalogue())
        if (!choice.section.empty()) games.push_back(choice);
    return games;
}

// Each menu game is paired with each layout from kLayouts.
INSTANTIATE_TEST_SUITE_P(Menu, SitePlayAllGames,
                         ::testing::Combine(::testing::ValuesIn(menuGames()),
                                            ::testing::ValuesIn(brennix::test::kLayouts)),
                         [](const auto& info) {
                             const GameChoice& game = std::get<0>(info.param);
                             std::string name = game.gameId + "_" + game.gameCode + "_" +
                                                brennix::test::layoutName(std::get<1>(info.param));
                             // Test names may only hold letters, digits and underscores, so every
                             // other byte is replaced. For example, gameId "qz28" with an empty
                             // code gives "qz28__" followed by the layout's name.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// The fake site served by hand: brennix-fakesite writes its address into sever.ini and
// prints what to type, and play logs in against it.
class FakeSiteProgram : public ::testing::Test {
  protected:
    // Ends any fakesite still running and clears the password left over from the last iteration.
    ~FakeSiteProgram() override {
        stop();
        ::unsetenv("BRENNIX_PASSWORD");
    }
    // Ends the program started last.
    void stop() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
        if (m_out) std::fclose(m_out);
        m_out = nullptr;
    }
    // Starts it and reads its lines up to "ready" as key=value pairs.
    std::map<std::string, std::string> start(const std::string& game,
                                             const std::vector<std::string>& more = {}) {
        // If the pipe cannot be made, an empty map is returned and the tests' lookups find empty
        // values.
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0) return {};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output becomes the pipe's write end, and the child closes its copy
        // of the read end.
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
        const std::string program = std::string(BRENNIX_BIN_DIR) + "/brennix-fakesite";
        const std::string dir = m_dir.path().string();
        std::vector<std::string> words = {program, "--game", game, "--dir", dir};
        words.insert(words.end(), more.begin(), more.end());
        std::vector<char*> argv;
        // std::string::data() is non-const, which gives the char* that argv needs.
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        ::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeEnds[1]);
        m_out = ::fdopen(pipeEnds[0], "r");
        std::map<std::string, std::string> values;
        char buffer[512];
        // Lines without "=" are skipped. A line longer than 511 bytes arrives in pieces through
        // fgets.
        while (m_out && std::fgets(buffer, sizeof buffer, m_out)) {
            std::string line(buffer);
            if (!line.empty() && line.back() == '\n') line.pop_back();
            if (line == "ready") break;
            const auto equals = line.find('=');
            if (equals != std::string::npos)
                values[line.substr(0, equals)] = line.substr(equals + 1);
        }
        return values;
    }

    brennix::test::TempDir m_dir;
    pid_t m_pid = -1;
    FILE* m_out = nullptr;
};

// Both the default and the varied layout must write the section's address into sever.ini, print
// the login, and let play log in and load a history.
TEST_F(FakeSiteProgram, PlayLogsInAndLoadsTheHistoryFromTheSiteStartedByHand) {
    for (const char* layout : {"", "varied"}) {
        SCOPED_TRACE(layout);
        // An empty layout string starts the program without `--layout`.
        auto site = *layout ? start("klzxy28", {"--layout", layout}) : start("klzxy28");
        ASSERT_EQ(site["section"], "快乐赚");
        EXPECT_EQ(site["layout"], *layout ? "Varied" : "Plain");
        ASSERT_FALSE(site["site"].empty());
        const auto servers = brennix::IniFile::load(m_dir.path() / "sever.ini");
        EXPECT_EQ(servers.get("快乐赚", "sever"), site["site"]);
        ::setenv("BRENNIX_PASSWORD", site["password"].c_str(), 1);
        const CliRun result = brennix::test::runCli(
            "play --dir '" + m_dir.path().string() + "' --game klzxy28 --account '" +
                site["account"] + "' --captcha '" + site["captcha"] + "' --rounds 0 --tables",
            "2>&1 </dev/null");
        ASSERT_EQ(result.exitCode, 0) << result.out;
        EXPECT_NE(result.out.find("] 登陆游戏成功等待下载数据...\n"), std::string::npos);
        EXPECT_FALSE(brennix::test::section(result.out, "history").empty());
        // Stops this iteration's fakesite before the next one starts, since start() overwrites
        // m_pid and m_out.
        stop();
    }
}

// std::system gives the wait status, and WEXITSTATUS extracts the code 2. A refused game must
// leave no sever.ini behind.
TEST_F(FakeSiteProgram, AGameOutsideTheMenuIsRefused) {
    const fs::path out = m_dir.path() / "out.txt";
    const int status =
        std::system((std::string(BRENNIX_BIN_DIR) + "/brennix-fakesite --game nosuch --dir '" +
                     m_dir.path().string() + "' >'" + out.string() + "' 2>&1")
                        .c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(brennix::test::readBytes(out).find("no game nosuch"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_dir.path() / "sever.ini"));
}

// A layout other than plain or varied is refused the same way: exit code 2, a message, and no
// sever.ini.
TEST_F(FakeSiteProgram, ALayoutOtherThanPlainOrVariedIsRefused) {
    const fs::path out = m_dir.path() / "out.txt";
    const int status = std::system((std::string(BRENNIX_BIN_DIR) +
                                    "/brennix-fakesite --game klzxy28 --layout fancy --dir '" +
                                    m_dir.path().string() + "' >'" + out.string() + "' 2>&1")
                                       .c_str());
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(brennix::test::readBytes(out).find("--layout is plain or varied"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(m_dir.path() / "sever.ini"));
}

}  // namespace
