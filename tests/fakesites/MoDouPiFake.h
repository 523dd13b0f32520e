/*
 * Stands up one game of the site on a FakeSite server; the handlers bound in routes() check a
 * FakeSessions cookie and read or change one FakeGame. Login is a form post answered with
 * pipe-separated fields, and the account box, issue info, result pages, bet post and record list
 * all need that session. The shared /btc28/index.php path picks the game by its g28 parameter, and
 * only requests naming this fake's code see its countdown and draws. The btc code switches money
 * from grouped beans to coin units with 8 decimals, both on the pages and in how the bet total is
 * read.
 */
#pragma once
// 魔豆皮 as a fake, for one of its games ("mdp", "keno", "bjmd" or "btc"): the "|"-separated
// login answer, the account box with two balances (coins of the "btc" game first, shown
// as decimals of 0.00000001 units, then beans), the result pages, the issue info with the
// countdown, the bet form and the record list. Every request of the account box by a
// logged-in user moves the game's clock 8 seconds on. Either layout.

#include "fakesites/FakeGame.h"
#include "fakesites/FakeKit.h"
#include "fakesites/FakeLayout.h"
#include "fakesites/FakeSite.h"

#include <atomic>

namespace brennix::test {

class MoDouPiFake {
  public:
    // Routes are bound at construction; login checks against the default-built m_account, which
    // account() exposes.
    explicit MoDouPiFake(std::string code = "mdp", Layout layout = Layout::Plain, int draws = 60,
                         int interval = 60)
        : m_code(std::move(code)), m_layout(layout), m_game(28, draws, interval) {
        routes();
    }

    FakeSite& site() { return m_site; }
    FakeGame& game() { return m_game; }
    const FakeAccount& account() const { return m_account; }
    const std::string& code() const { return m_code; }
    // Only the btc code shows its balance as coins and reads bet totals with 8 decimals.
    bool bit() const { return m_code == "btc"; }
    // Turning this off stops account-box polls from moving the clock, so tests can hold the
    // countdown still.
    void setTickOnPoll(bool on) { m_tickOnPoll = on; }
    void endSession() { m_sessions.endAll(); }
    FakeSessions& sessions() { return m_sessions; }

    // Units of 0.00000001 as the "btc" pages show them: 12345 -> "0.00012345".
    static std::string bitText(long long units) {
        std::string digits = std::to_string(units);
        // Padding to 9 digits keeps at least one digit before the point: 5 becomes 000000005 and
        // then 0.00000005, and 123456789 becomes 1.23456789.
        if (digits.size() < 9) digits.insert(0, 9 - digits.size(), '0');
        digits.insert(digits.size() - 8, ".");
        return digits;
    }

  private:
    bool loggedIn(const httplib::Request& req) const { return m_sessions.loggedIn(req); }

    std::string coins(long long value) const { return bit() ? bitText(value) : grouped(value); }

    void routes() {
        auto& server = m_site.server();
        // Success answers 1, the user id and a message, plus a fourth redirect field only in the
        // varied layout; failure answers 0|0 and opens no session.
        server.Post("/member/account/sysexit.php", [this](const httplib::Request& req,
                                                          httplib::Response& res) {
            FormFields form(req.body);
            if (form.value("do") == "login" && form.value("email") == m_account.account &&
                form.value("pwd") == m_account.password) {
                m_sessions.open(res);
                FakeSite::sendGbk(res, "1|" + m_account.userId + "|登录成功" +
                                           (varied() ? "|/member/index.php" : ""));
            } else {
                FakeSite::sendGbk(res, "0|0|邮箱或密码错误");
            }
        });
        server.Post("/member/account/pubuserinfo.php", [this](const httplib::Request& req,
                                                              httplib::Response& res) {
            if (!loggedIn(req))
                return FakeSite::sendGbk(res, "<div class=\"nologin\">请先登录</div>");
            // Only logged-in polls move the clock.
            if (m_tickOnPoll) m_game.advance(8);
            // For btc the balance goes in the coin slot, otherwise in the bean slot; the other
            // slot shows zero.
            const std::string bits = bit() ? bitText(m_game.balance()) : "0.00000000";
            const std::string beans = bit() ? "0" : grouped(m_game.balance());
            if (varied())
                return FakeSite::sendGbk(
                    res,
                    "<ul class='info'>\n<li>ID：" + m_account.userId +
                        "</li>\n<li><em class='lightorange'>比特</em> <b class=\"lightorange\">" +
                        bits + "</b></li>\n<li>魔豆 <b class=\"lightorange\">" + beans +
                        "</b></li>\n</ul>");
            FakeSite::sendGbk(res, "<div class=\"userinfo\"><p>ID：" + m_account.userId +
                                       "</p><p>比特币：<span class=\"lightorange\">" + bits +
                                       "</span></p><p>魔豆：<span class=\"lightorange\">" + beans +
                                       "</span></p></div>");
        });
        server.Get("/btc28/index.php", [this](const httplib::Request& req, httplib::Response& res) {
            if (!loggedIn(req))
                return FakeSite::sendGbk(res, "<script>location.href='/login.html';</script>");
            // Other games' codes get a countdown of 0 and an empty result page.
            const bool mine = req.get_param_value("g28") == m_code;
            // Both layouts give the same issue info, with keys in a different order and different
            // spacing.
            if (req.get_param_value("do") == "issueInfo" && varied()) {
                FakeSite::sendGbk(res, "{\"status\": 1, \"countDown\":" +
                                           std::to_string(mine ? m_game.secondsLeft() : 0) +
                                           ", \"issue\": \"" + std::to_string(m_game.nextIssue()) +
                                           "\"}");
                return;
            }
            if (req.get_param_value("do") == "issueInfo") {
                FakeSite::sendGbk(
                    res, "{\"issue\":\"" + std::to_string(m_game.nextIssue()) +
                             "\",\"countDown\":" + std::to_string(mine ? m_game.secondsLeft() : 0) +
                             ",\"status\":1}");
                return;
            }
            // Other codes pass page 0, which writes no rows and no open round.
            FakeSite::sendGbk(res, resultPage(mine ? readInt(req.get_param_value("paginal")) : 0));
        });
        server.Post("/btc28/index.php", [this](const httplib::Request& req,
                                               httplib::Response& res) {
            if (!loggedIn(req)) return FakeSite::sendGbk(res, "{\"status\":-1}");
            // btc expects do=saveAdd and every other game saveAddMdp; g28 must also name this
            // game.
            const std::string wanted = bit() ? "saveAdd" : "saveAddMdp";
            const bool ok = req.get_param_value("do") == wanted &&
                            req.get_param_value("g28") == m_code && placeBet(FormFields(req.body));
            FakeSite::sendGbk(res, ok ? "{\"status\":1,\"msg\":\"投注成功\"}"
                                      : "{\"status\":0,\"msg\":\"投注失败\"}");
        });
        server.Get(
            "/btc28/mylist.php", [this](const httplib::Request& req, httplib::Response& res) {
                if (!loggedIn(req))
                    return FakeSite::sendGbk(res, "<script>location.href='/login.html';</script>");
                FakeSite::sendGbk(res, recordPage());
            });
    }

    bool varied() const { return m_layout == Layout::Varied; }

    // The rows in a list, each with its issue shown before the call; the function defined
    // after the rows.
    std::string variedResultPage(int page) const {
        std::string out = "<html><body>\n<ul class='lst'>\n";
        const auto draws = m_game.draws();
        // Only page 1 starts with the open round, numbered one past the first draw.
        if (page == 1)
            out += "  <li class='now'><script>formatStr('++','--','" +
                   std::to_string(draws.front().issue + 1) + "');</script></li>\n";
        // Page p covers 20 draws from (p-1)*20: page 2 is draws 20 to 39, and page 0 or below
        // writes no rows.
        const std::size_t first = static_cast<std::size_t>(std::max(page - 1, 0)) * 20;
        for (std::size_t i = first; page > 0 && i < draws.size() && i < first + 20; ++i) {
            const FakeDraw& d = draws[i];
            out += "  <li>\n    <span class='no'>" + std::to_string(d.issue) +
                   "</span>\n    <script>formatStr('" + std::to_string(d.d1) + "+" +
                   std::to_string(d.d2) + "+" + std::to_string(d.d3) + "=" +
                   std::to_string(d.result) + "','23:58','" + std::to_string(d.issue) +
                   "');</script>\n  </li>\n";
        }
        // No row calls document.write, so the draw text exists only as the first argument of each
        // formatStr call.
        return out +
               "</ul>\n<script>var formatStr = function(v, t, n) { return v; };</script>\n"
               "</body></html>";
    }

    // formatStr('3+5+8=16','time','issue'); the open round is written formatStr('++',...).
    std::string resultPage(int page) const {
        if (varied()) return variedResultPage(page);
        // The plain page defines formatStr in the head and writes each result through it, so
        // 3+5+8=16 shows as 3+5+8 = 16 once run.
        std::string out =
            "<html><head><script type=\"text/javascript\">\nfunction formatStr(v, t, n) "
            "{ return v.replace('=', ' = '); }\n</script></head><body>\n<table class=\"list\">\n";
        const auto draws = m_game.draws();
        if (page == 1)
            out += "<tr><td><script>document.write(formatStr('++','--','" +
                   std::to_string(draws.front().issue + 1) + "'));</script></td></tr>\n";
        const std::size_t first = static_cast<std::size_t>(std::max(page - 1, 0)) * 20;
        for (std::size_t i = first; page > 0 && i < draws.size() && i < first + 20; ++i) {
            const FakeDraw& d = draws[i];
            out += "<tr><td class=\"issue\">" + std::to_string(d.issue) +
                   "</td><td><script>document.write(formatStr('" + std::to_string(d.d1) + "+" +
                   std::to_string(d.d2) + "+" + std::to_string(d.d3) + "=" +
                   std::to_string(d.result) + "','12-31 23:58','" + std::to_string(d.issue) +
                   "'));</script></td></tr>\n";
        }
        return out + "</table></body></html>";
    }

    // The total the form sends: grouped coins, or for "btc" the decimal of the units.
    long long totalUnits(const std::string& sent) const {
        // Non-btc totals drop their grouping commas: 1,500 reads as 1500.
        if (!bit()) return readWhole(replaceAll(sent, ",", ""));
        const std::size_t point = sent.find('.');
        // btc totals need exactly 8 decimals: 0.00012345 gives 12345, while 1.5 returns -1.
        if (point == std::string::npos || sent.size() - point - 1 != 8) return -1;
        return readWhole(sent.substr(0, point)) * 100000000 + readWhole(sent.substr(point + 1));
    }

    // Checks that the form agrees with itself before FakeGame sees the bet. _issue must be the
    // open round, str_mdp_coin must split into at least 28 amounts, and mdp_coin must hold exactly
    // 28 fields, each equal to its amount once commas are removed.
    bool placeBet(const FormFields& form) {
        if (form.value("_issue") != std::to_string(m_game.nextIssue())) return false;
        const auto amounts = splitText(form.value("str_mdp_coin"), ",");
        const auto coins = form.values("mdp_coin");
        if (amounts.size() < 28 || coins.size() != 28) return false;
        Stakes stakes{};
        long long total = 0;
        int marked = 0;
        for (std::size_t n = 0; n < 28; ++n) {
            stakes[n] = readWhole(amounts[n]);
            if (readWhole(replaceAll(coins[n], ",", "")) != stakes[n]) return false;
            total += stakes[n];
            marked += stakes[n] != 0;
        }
        // The total and the count of checkboxd fields must match the stakes: 100 on 13 and 200 on
        // 14 need now_total 300 (0.00000300 for btc) and two checkboxd fields.
        if (totalUnits(form.value("now_total")) != total || form.count("checkboxd") != marked)
            return false;
        return m_game.placeBet(m_game.nextIssue(), stakes);
    }

    // The varied page opens with a luck_06 div reading 合计 before any row, and its rows have no
    // settled column. Plain rows have one, and both layouts print winnings whether or not the bet
    // is settled.
    std::string recordPage() const {
        if (varied()) {
            std::string page =
                "<html><body>\n<section id='bets'>\n<div class='luck_06'>合计</div>\n";
            for (const FakeBet& bet : m_game.recordRows())
                page += "<ol class='row' id=\"ul_" + std::to_string(bet.issue) +
                        "\">\n  <li class='n'>" + std::to_string(bet.issue) +
                        "</li>\n  <li class=\"luck_06\">" + coins(bet.total) +
                        "</li>\n  <li class=\"luck_06\">" + coins(bet.won) + "</li>\n</ol>\n";
            return page + "</section>\n<p>共" + std::to_string(m_game.recordRows().size()) +
                   "条</p></body></html>";
        }
        std::string page = "<html><body><div class=\"mylist\">\n";
        for (const FakeBet& bet : m_game.recordRows()) {
            page += "<ul id=\"ul_" + std::to_string(bet.issue) +
                    "\" class=\"luck_list\"><li class=\"luck_01\">" + std::to_string(bet.issue) +
                    "</li><li class=\"luck_02\">" + (bet.settled ? "已开奖" : "未开奖") +
                    "</li><li class=\"luck_06\">" + coins(bet.total) +
                    "</li><li class=\"luck_06\">" + coins(bet.won) + "</li></ul>\n";
        }
        return page + "</div></body></html>";
    }

    std::string m_code;
    Layout m_layout;
    FakeGame m_game;
    FakeAccount m_account;
    FakeSessions m_sessions{"mdp_auth"};
    // Atomic since tests set it while handlers may read it.
    std::atomic<bool> m_tickOnPoll{true};
    FakeSite m_site;  // last: its server thread stops before the members it uses go
};

}  // namespace brennix::test
