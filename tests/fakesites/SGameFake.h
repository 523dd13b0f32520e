#pragma once
// The "sgame" platform that 得胜 and 豆玩 both run, as a fake playing one game: captcha
// picture (vcode.php), login (slogin.php), home page, coin page (game.php; each request
// moves the draw clock 8 seconds), result pages of 20 draws (sgame.php), the savepress form
// (sgameservice.php) and the bet record (sgamerecord.php). `Site` is what one site makes
// its own: the markup of its pages, its answers, its home page's address, its captcha
// picture, which codes play the "10" game and how it checks a form's total. Its pages come
// in the layout the fake was made with.

#include "fakesites/FakeGame.h"
#include "fakesites/FakeKit.h"
#include "fakesites/FakeLayout.h"
#include "fakesites/FakeSite.h"

#include <string>
#include <vector>

namespace brennix::test {

// What the pages of an "sgame" fake show.
struct SGameState {
    const std::string& code;
    const FakeGame& game;
    const FakeAccount& account;
    Layout layout;
    bool varied() const { return layout == Layout::Varied; }
};

// The savepress form: "press" holds the amounts of results first..first+count-1, each
// followed by ","; "total" their sum.
inline ReceivedBet readPressForm(const FormFields& form, int first, int count) {
    ReceivedBet bet;
    bet.issue = form.value("no");
    bet.total = form.value("total");
    const std::string press = form.value("press");
    for (std::size_t start = 0; start < press.size();) {
        std::size_t comma = press.find(',', start);
        if (comma == std::string::npos) comma = press.size();
        bet.items.push_back(press.substr(start, comma - start));
        start = comma + 1;
    }
    if (static_cast<int>(bet.items.size()) != count) return bet;
    for (int i = 0; i < count && first + i < 28; ++i)
        bet.stakes[static_cast<std::size_t>(first + i)] =
            readWhole(bet.items[static_cast<std::size_t>(i)]);
    return bet;
}

// The total of a form read as whole coins against its stakes read as whole coins.
inline bool wholeTotalAddsUp(const ReceivedBet& bet) {
    long long sum = 0;
    for (long long stake : bet.stakes) sum += stake;
    return readWhole(bet.total) == sum;
}

// The total of a form against its amounts as sent (they may hold fractions).
inline bool typedTotalAddsUp(const ReceivedBet& bet) {
    double sum = 0;
    for (const auto& item : bet.items) sum += readNumber(item);
    return readNumber(bet.total) == sum;
}

template <class Site>
class SGameFake {
  public:
    explicit SGameFake(std::string gameCode, Layout layout = Layout::Plain, int draws = 60)
        : m_code(std::move(gameCode)), m_layout(layout), m_game(Site::variantOf(m_code), draws) {
        auto& s = m_site.server();
        s.Get("/vcode.php", [this](const httplib::Request& req, httplib::Response& res) {
            m_sessions.newCaptcha(req, res);
            res.set_content(std::string(Site::kCaptcha), Site::kCaptchaType);
        });
        s.Post("/slogin.php", [this](const httplib::Request& req, httplib::Response& res) {
            const FormFields form(req.body);
            const bool captcha = m_sessions.captchaMatches(req, form.value("vcode"));
            const bool known = captcha && req.get_param_value("act") == "login" &&
                               form.value("username") == m_account.account &&
                               form.value("pass") == m_account.password;
            if (known) m_sessions.open(res);
            FakeSite::sendGbk(res, Site::loginAnswer(known, m_layout));
        });
        s.Get(Site::kHomePath, [this](const httplib::Request& req, httplib::Response& res) {
            FakeSite::sendGbk(res, loggedIn(req) ? Site::homePage(state()) : Site::loginPage());
        });
        s.Get("/game.php", [this](const httplib::Request& req, httplib::Response& res) {
            m_game.advance(8);
            FakeSite::sendGbk(res, loggedIn(req) ? Site::coinPage(state()) : Site::loginPage());
        });
        s.Get("/sgame.php", [this](const httplib::Request& req, httplib::Response& res) {
            if (!loggedIn(req)) return FakeSite::sendGbk(res, Site::loginPage());
            int page = req.has_param("page") ? readInt(req.get_param_value("page")) : 1;
            FakeSite::sendGbk(res, Site::resultPage(state(), page));
        });
        s.Post("/sgameservice.php", [this](const httplib::Request& req, httplib::Response& res) {
            if (!loggedIn(req))
                return FakeSite::sendGbk(res, "{\"status\":0,\"msg\":\"请先登录\"}");
            const ReceivedBet bet = readBet(FormFields(req.body));
            m_bets.add(bet);
            FakeSite::sendGbk(res, Site::betAnswer(bet.accepted));
        });
        s.Get("/sgamerecord.php", [this](const httplib::Request& req, httplib::Response& res) {
            FakeSite::sendGbk(res, loggedIn(req) ? Site::recordPage(state()) : Site::loginPage());
        });
    }

    std::string host() const { return m_site.host(); }
    FakeSite& site() { return m_site; }
    FakeGame& game() { return m_game; }
    FakeSessions& sessions() { return m_sessions; }
    const FakeAccount& account() const { return m_account; }
    std::vector<ReceivedBet> bets() const { return m_bets.all(); }

  private:
    SGameState state() const { return {m_code, m_game, m_account, m_layout}; }
    bool loggedIn(const httplib::Request& req) const { return m_sessions.loggedIn(req); }

    // The savepress form: the amounts of results 0..27, or of 1..10 in the "10" game; a bet
    // taken is placed on the game.
    ReceivedBet readBet(const FormFields& form) {
        const bool ten = m_game.variant() == 10;
        ReceivedBet bet = ten ? readPressForm(form, 1, 10) : readPressForm(form, 0, 28);
        bet.accepted = form.value("act") == "savepress" && form.value("gtype") == m_code &&
                       bet.items.size() == (ten ? 10u : 28u) && Site::totalAddsUp(bet) &&
                       m_game.placeBet(readWhole(bet.issue), bet.stakes);
        return bet;
    }

    std::string m_code;
    Layout m_layout;
    FakeGame m_game;
    FakeAccount m_account;
    FakeSessions m_sessions{"PHPSESSID"};
    ReceivedBets m_bets;
    FakeSite m_site;  // last: its server thread stops before the members it uses go
};

}  // namespace brennix::test
