// Every menu game's fake site is as strict as a real one, with the real adapter against it,
// in both layouts of its pages: a captcha code counts only in the session that fetched its
// picture and only once, a bet is taken only for the open issue, and the record page lists
// the account's earlier bets (settled and pending, of another game too) below the newest,
// all of them read; a record page without rows says nothing.

#include "fakesites/FakeGame.h"
#include "fakesites/FakeKit.h"
#include "fakesites/FakeSite.h"
#include "fakesites/FakeSites.h"
#include "sites/HttpSession.h"
#include "sites/SiteTestKit.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <httplib.h>
#include <memory>
#include <ostream>
#include <set>
#include <tuple>

namespace brennix {

// Names a game in the test's output.
void PrintTo(const GameChoice& choice, std::ostream* out) {
    *out << choice.gameId << "/" << choice.gameCode;
}

namespace test {
namespace {

bool hasCaptcha(const GameChoice& choice) {
    return choice.captcha != CaptchaSource::None && choice.captcha != CaptchaSource::NoCode;
}

std::vector<GameChoice> menuGames(bool withCaptchaOnly) {
    std::vector<GameChoice> games;
    for (const GameChoice& choice : gameCatalogue())
        if (!choice.section.empty() && (!withCaptchaOnly || hasCaptcha(choice)))
            games.push_back(choice);
    return games;
}

using GameInLayout = std::tuple<GameChoice, Layout>;

std::string gameName(const ::testing::TestParamInfo<GameInLayout>& info) {
    const GameChoice& game = std::get<0>(info.param);
    std::string name =
        game.gameId + "_" + game.gameCode + "_" + layoutName(std::get<1>(info.param));
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

auto menuGamesInBothLayouts(bool withCaptchaOnly) {
    return ::testing::Combine(::testing::ValuesIn(menuGames(withCaptchaOnly)),
                              ::testing::ValuesIn(kLayouts));
}

// A menu game's fake in one layout, the real session without cookies and the game's adapter.
class FakeStrictness : public ::testing::TestWithParam<GameInLayout> {
  protected:
    FakeStrictness()
        : choice(std::get<0>(GetParam())),
          fake(startFake(choice, folder.path(), std::get<1>(GetParam()))),
          site(contextFor(choice.gameId, choice.gameCode, fake ? fake->host() : "")),
          adapter(*siteAdapterFor(choice.gameId)) {
        if (const char* old = std::getenv("BRENNIX_CA_FILE")) oldCaFile = old;
        if (fake && !fake->authorityFile.empty())
            ::setenv("BRENNIX_CA_FILE", fake->authorityFile.c_str(), 1);
        if (!fake) return;
        for (const auto& [key, value] : fake->settings)
            if (key == "pcviewstate") site.pageState = value;
    }
    ~FakeStrictness() override {
        if (oldCaFile.empty())
            ::unsetenv("BRENNIX_CA_FILE");
        else
            ::setenv("BRENNIX_CA_FILE", oldCaFile.c_str(), 1);
    }
    void SetUp() override { ASSERT_TRUE(fake) << choice.section; }

    // Fetches the captcha picture in this session, as choosing the game does, and gives the
    // code it shows (a game without a captcha: the account's).
    std::string fetchCaptcha() {
        const std::string url = captchaUrl(choice, site.host);
        if (url.empty()) return fake->login().captcha;
        http->request(url, HttpMethod::Get, "", "");
        return fake->sessions().shownCaptcha();
    }
    // Fetches a picture in a session of its own (another client) and gives its code.
    std::string fetchCaptchaElsewhere() {
        const std::string url = captchaUrl(choice, site.host);
        const std::size_t path = url.find('/', url.find("//") + 2);
        httplib::Client other(url.substr(0, path));
        other.enable_server_certificate_verification(false);
        EXPECT_TRUE(other.Get(url.substr(path).c_str()));
        return fake->sessions().shownCaptcha();
    }
    LoginResult logIn(const std::string& captcha) {
        const FakeAccount account = fake->login();
        return adapter.login(*http, site, {account.account, account.password, captcha});
    }
    // Logs in and polls once, keeping PC蛋蛋's round values as the engine does.
    void logInAndPoll() {
        ASSERT_EQ(logIn(fetchCaptcha()).outcome, LoginResult::Outcome::Success);
        const PollResult poll = adapter.poll(*http, site);
        ASSERT_TRUE(poll.balanceRead);
        site.pcRoundId = poll.pcRoundId;
        site.pcRoundTime = poll.pcRoundTime;
    }
    // A bet of 100 on result 5 (a result of every variant) for the issue after `newest`.
    SubmitResult bet(long long newest) {
        return adapter.submit(*http, site, slipOf({{5, 100}}, newest, site.variant()));
    }

    const GameChoice& choice;
    TempDir folder;
    std::unique_ptr<RunningFake> fake;
    std::unique_ptr<Http> session = makeHttp();
    Http* http = session.get();
    SiteContext site;
    SiteAdapter& adapter;
    std::string oldCaFile;
};

using FakeCaptchaStrictness = FakeStrictness;

// An adapter that fetched the picture in another session (its own cookie store, say), sent
// a code twice or typed a code it never fetched cannot log in; the real one can.
TEST_P(FakeCaptchaStrictness, ACodeCountsOnlyInTheSessionThatFetchedItAndOnlyOnce) {
    fake->sessions().showCaptcha("");  // every picture a fresh random code
    const std::string mine = fetchCaptcha();
    const std::string theirs = fetchCaptchaElsewhere();  // the newest picture, not this session's
    EXPECT_NE(mine, theirs);
    EXPECT_EQ(logIn(theirs).outcome, LoginResult::Outcome::Failure);
    EXPECT_EQ(logIn(mine).outcome, LoginResult::Outcome::Failure);  // used up by that attempt

    const std::string lost = fetchCaptcha();
    HttpSession::forgetCookies();  // the session of the picture is not the login's
    EXPECT_EQ(logIn(lost).outcome, LoginResult::Outcome::Failure);

    const std::string fresh = fetchCaptcha();
    EXPECT_EQ(std::set<std::string>({mine, theirs, lost, fresh}).size(), 4u);
    EXPECT_EQ(logIn(fresh).outcome, LoginResult::Outcome::Success);
}

INSTANTIATE_TEST_SUITE_P(Menu, FakeCaptchaStrictness, menuGamesInBothLayouts(true), gameName);

using FakeBetStrictness = FakeStrictness;

// A bet for the issue just drawn or for the one after the open issue is refused and costs
// nothing (an adapter that sent the top issue, or one too many); the open issue's is taken.
TEST_P(FakeBetStrictness, OnlyTheOpenIssueTakesABet) {
    logInAndPoll();
    const long long newest = fake->game().newest().issue;
    const long long balance = fake->game().balance();
    for (long long wrongNewest : {newest - 1, newest + 1}) {
        bet(wrongNewest);
        EXPECT_TRUE(fake->game().bets().empty()) << "a bet on " << wrongNewest + 1;
    }
    EXPECT_EQ(fake->game().balance(), balance);
    bet(newest);
    ASSERT_EQ(fake->game().bets().size(), 1u);
    EXPECT_EQ(fake->game().bets()[0].issue, newest + 1);
    EXPECT_EQ(fake->game().balance(), balance - 100);
}

// The record page lists the new bet first, then earlier bets of this game (settled) and of
// another game (pending, its own issue numbers): an adapter that read only the first row,
// or a settlement that took any row for the bet, would go wrong. The adapter reads them all.
TEST_P(FakeBetStrictness, TheRecordListsEarlierBetsOfThisAndAnotherGameBelowTheNewest) {
    logInAndPoll();
    const long long newest = fake->game().newest().issue;
    bet(newest);
    const std::vector<FakeBet> listed = fake->game().recordRows();
    ASSERT_GE(listed.size(), 4u);
    EXPECT_EQ(listed[0].issue, newest + 1);
    EXPECT_FALSE(listed[0].settled);
    const auto drawn = fake->game().draws();
    auto ofThisGame = [&](const FakeBet& row) {
        return row.issue == newest + 1 ||
               std::any_of(drawn.begin(), drawn.end(),
                           [&](const FakeDraw& d) { return d.issue == row.issue; });
    };
    EXPECT_TRUE(std::any_of(listed.begin() + 1, listed.end(),
                            [&](const FakeBet& row) { return !ofThisGame(row) && !row.settled; }));
    EXPECT_GE(std::count_if(listed.begin() + 1, listed.end(),
                            [&](const FakeBet& row) { return ofThisGame(row) && row.settled; }),
              2);

    const RecordResult record = adapter.betRecord(*http, site);
    EXPECT_TRUE(record.listed);
    EXPECT_EQ(record.error, "");
    ASSERT_EQ(record.rows.size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        EXPECT_EQ(record.rows[i].issue, std::to_string(listed[i].issue)) << "row " << i;
        EXPECT_EQ(record.rows[i].bet, std::to_string(listed[i].total)) << "row " << i;
        if (listed[i].settled) {
            EXPECT_EQ(record.rows[i].won, std::to_string(listed[i].won)) << "row " << i;
        }
    }
    EXPECT_EQ(record.record.issue, record.rows.front().issue);
}

// An account that never bet: its record page shows the list without a row, which tells
// nothing about a bet (not listed, no row); the first bet makes it the list.
TEST_P(FakeBetStrictness, ARecordPageWithoutRowsIsNotTheList) {
    fake->game().forgetEarlierBets();
    logInAndPoll();
    const RecordResult empty = adapter.betRecord(*http, site);
    EXPECT_EQ(empty.error, "");
    EXPECT_FALSE(empty.listed);
    EXPECT_TRUE(empty.rows.empty());
    expectNoRecord(empty.record);

    bet(fake->game().newest().issue);
    const RecordResult one = adapter.betRecord(*http, site);
    EXPECT_TRUE(one.listed);
    ASSERT_EQ(one.rows.size(), 1u);
    EXPECT_EQ(one.rows[0].issue, std::to_string(fake->game().lastBet().issue));
    EXPECT_EQ(one.rows[0].bet, "100");
}

INSTANTIATE_TEST_SUITE_P(Menu, FakeBetStrictness, menuGamesInBothLayouts(false), gameName);

}  // namespace
}  // namespace test
}  // namespace brennix
