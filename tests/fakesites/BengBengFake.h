/*
 * Serves one game of a betting site over the httplib server in FakeSite, with routes for the JSON
 * login, the game page, the bet page and its form, and the record list. FakeSessions guards every
 * page except the login, and any request without a session gets the same login-link page. FakeGame
 * supplies the draws, balance, countdown, bets and record rows. Each route builds its HTML in one
 * of two layouts. The three switches let a test hide the balance or the hidden field, or stop the
 * clock from moving on each poll.
 */
#pragma once
// 蹦蹦网 as a fake, for one game: "luck" and "sfluck" ("28") or "happy" ("16"). The JSON
// login, the game page "/CODE.php" (balance, countdown and results; "?p=n" for older
// pages), the bet page with its hidden value and the bet form, and the record list.
// Every request of the game page without a page number by a logged-in user moves the
// game's clock 8 seconds on. Either layout.

#include "fakesites/FakeGame.h"
#include "fakesites/FakeKit.h"
#include "fakesites/FakeLayout.h"
#include "fakesites/FakeSite.h"

#include <atomic>

namespace brennix::test {

class BengBengFake {
  public:
    // The value the bet page puts in the hidden "hearchen" field while it is shown; placeBet
    // accepts a bet only when the form sends it back.
    static constexpr const char* kHidden = "a8f0+3e/91=";

    // The game gets 16 numbers for "happy" and 28 for every other code; routes are registered in
    // the body, after every member, m_site included, is built.
    explicit BengBengFake(std::string code = "luck", Layout layout = Layout::Plain, int draws = 60,
                          int interval = 60)
        : m_code(std::move(code)),
          m_layout(layout),
          m_game(m_code == "happy" ? 16 : 28, draws, interval) {
        routes();
    }

    FakeSite& site() { return m_site; }
    FakeGame& game() { return m_game; }
    const FakeAccount& account() const { return m_account; }
    const std::string& code() const { return m_code; }
    // Off keeps the game's clock still across polls, so a test can poll without a draw falling
    // due.
    void setTickOnPoll(bool on) { m_tickOnPoll = on; }
    void setHiddenShown(bool on) { m_hiddenShown = on; }
    void setBalanceShown(bool on) { m_balanceShown = on; }
    void endSession() { m_sessions.endAll(); }
    FakeSessions& sessions() { return m_sessions; }

  private:
    bool sixteen() const { return m_code == "happy"; }
    bool varied() const { return m_layout == Layout::Varied; }
    bool loggedIn(const httplib::Request& req) const { return m_sessions.loggedIn(req); }

    void routes() {
        auto& server = m_site.server();
        // A login succeeds only with act=login and this account's name and password; it opens a
        // session cookie and answers status 1, and the varied layout adds a url and reorders the
        // fields. Any other form gets status 0 and no session.
        server.Post("/login.php", [this](const httplib::Request& req, httplib::Response& res) {
            FormFields form(req.body);
            if (form.value("act") == "login" && form.value("tbUserAccount") == m_account.account &&
                form.value("tbUserPwd") == m_account.password) {
                m_sessions.open(res);
                res.set_content(varied()
                                    ? "{\"msg\":\"\\u767b\\u5f55\\u6210\\u529f\","
                                      "\"url\":\"\\/luck.php\",\"status\":1}"
                                    : "{\"status\":1,\"msg\":\"\\u767b\\u5f55\\u6210\\u529f\"}",
                                "application/json");
            } else {
                res.set_content("{\"status\":0,\"msg\":\"\\u5bc6\\u7801\\u9519\\u8bef\"}",
                                "application/json");
            }
        });
        // Every game page; only this fake's game has results.
        server.Get(R"(/(luck|sfluck|happy)\.php)",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       // Every route answers a request without a session this way, so the engine
                       // sees a page with no balance and no rows.
                       if (!loggedIn(req)) return loggedOut(res);
                       // matches[1] is the game code from the path; another game's page is built
                       // as page 0, with balance and countdown but no result rows.
                       const bool mine = req.matches[1] == m_code;
                       const bool poll = !req.has_param("p");
                       // Only a poll of this game's own page moves the clock. A fetch of an older
                       // page ("?p=n") never does, so loading history does not make draws fall
                       // due.
                       if (mine && poll && m_tickOnPoll) m_game.advance(8);
                       const int page = poll ? 1 : readInt(req.get_param_value("p"));
                       FakeSite::sendGbk(res, gamePage(mine ? page : 0));
                   });
        const std::string insert = sixteen() ? "/happyInsert.php" : "/" + m_code + "Insert.php";
        server.Get(insert, [this](const httplib::Request& req, httplib::Response& res) {
            if (!loggedIn(req)) return loggedOut(res);
            // The bet page is the form with the hidden field (when shown) and the bet button div;
            // the varied layout opens the form with an extra hidden "t" field.
            std::string page = "<html><body><form name=\"form1\" method=\"post\">\n";
            if (varied())
                page =
                    "<html><body>\n<form id='f' method='post'>\n<input type=\"hidden\" "
                    "value=\"f81c\" name=\"t\">\n";
            if (m_hiddenShown && varied())
                page +=
                    "<input type='hidden' value='" + std::string(kHidden) + "' name='hearchen'>\n";
            else if (m_hiddenShown)
                page +=
                    "<input type='hidden' value='" + std::string(kHidden) + "' name='hearchen'>\n";
            page += "<div class=\"tz\">投注</div></form></body></html>";
            FakeSite::sendGbk(res, page);
        });
        server.Post(insert, [this](const httplib::Request& req, httplib::Response& res) {
            if (!loggedIn(req)) return loggedOut(res);
            // The issue comes from the query, as happyNO on the 16 game and luckNO on the 28
            // games.
            const std::string issue = req.get_param_value(sixteen() ? "happyNO" : "luckNO");
            const bool act = req.get_param_value("act") == "invest";
            // act != sixteen() means a 28 game must send act=invest and the 16 game must not send
            // it; only then does placeBet run.
            const bool ok = act != sixteen() && placeBet(issue, FormFields(req.body));
            // Success and failure come back only as the text of an alert script, never as a status
            // code.
            FakeSite::sendGbk(res, std::string("<script>alert('") + (ok ? "投注成功" : "投注失败") +
                                       "');</script>");
        });
        const std::string list = sixteen() ? "/happyMyList.php" : "/" + m_code + "MyList.php";
        server.Get(list, [this](const httplib::Request& req, httplib::Response& res) {
            if (!loggedIn(req)) return loggedOut(res);
            FakeSite::sendGbk(res, recordPage());
        });
    }

    // The login link is all this page holds: no balance, countdown script or results.
    static void loggedOut(httplib::Response& res) {
        FakeSite::sendGbk(res,
                          "<html><body><div class=\"login\"><a href=\"login.html\">请登录</a>"
                          "</div></body></html>");
    }

    // A "28" row: the result cell ("：3 + 5 + 8 = 16", the digits at GBK bytes 3, 5 and
    // last) stands within 199 bytes before the row marker.
    std::string luckRow(const FakeDraw& d, bool odd) const { return luckRow(d, odd, m_code); }
    // A row of the "28" game `code` (its marker "third_" or "number_").
    std::string luckRow(const FakeDraw& d, bool odd, const std::string& code) const {
        // The marker is "third_" for sfluck and "number_" for the other 28 games, with the sum
        // appended, so a sum of 16 gives "number_16".
        const std::string issue = std::to_string(d.issue), sum = std::to_string(d.result);
        const std::string marker = code == "sfluck" ? "third_" : "number_";
        // The varied row drops the spaces around "+" and "=", uses em instead of span and has
        // other cell classes; odd adds the "bjcolor" shading class in both layouts.
        if (varied())
            return "<tr class='r'>\n  <td class='a1'>" + issue + "</td>\n  <td class=\"a3" +
                   (odd ? " bjcolor" : "") + "\">：" + std::to_string(d.d1) + "+" +
                   std::to_string(d.d2) + "+" + std::to_string(d.d3) + "=" + sum +
                   "</td>\n  <td class='a4'><em class=\"" + marker + sum + "\">" + sum +
                   "</em></td>\n  <td><a href=\"" + code + "Detail.php?luckNO=" + issue +
                   "\" target='_blank'>详情</a></td>\n</tr>\n";
        return "<tr>\n<td class=\"a1\">" + issue +
               "</td>\n<td class=\"a2\">开奖</td>\n<td class=\"a3" + (odd ? " bjcolor" : "") +
               "\">：" + std::to_string(d.d1) + " + " + std::to_string(d.d2) + " + " +
               std::to_string(d.d3) + " = " + sum + "</td>\n<td class=\"a4\"><span class=\"" +
               marker + sum + "\">" + sum + "</span></td>\n<td class=\"a5\"><a href=\"" + code +
               "Detail.php?luckNO=" + issue + "\">详情</a></td>\n</tr>\n";
    }

    // A 16 row shows each die as an image named by its value; the varied layout also puts the
    // value in alt and writes the sum after "=".
    std::string happyRow(const FakeDraw& d) const {
        const std::string issue = std::to_string(d.issue);
        if (varied()) {
            auto die = [](int value) {
                return "<img alt='" + std::to_string(value) + "' src=\"/images2/games/16/" +
                       std::to_string(value) + ".gif\">";
            };
            return "<tr>\n  <td class='a1'>" + issue + "</td>\n  <td class='dice'>" + die(d.d1) +
                   die(d.d2) + die(d.d3) + "</td>\n  <td>=" + std::to_string(d.result) +
                   "</td>\n  <td><a href=\"happyDetail.php?happyNO=" + issue +
                   "\">详情</a></td>\n</tr>\n";
        }
        auto die = [](int value) {
            return "<img src=\"/images2/games/16/" + std::to_string(value) + ".gif\" />";
        };
        return "<tr>\n<td class=\"a1\">" + issue + "</td>\n<td class=\"a3\">" + die(d.d1) +
               die(d.d2) + die(d.d3) + "</td>\n<td class=\"a4\">" + std::to_string(d.result) +
               "</td>\n<td class=\"a5\"><a href=\"happyDetail.php?happyNO=" + issue +
               "\">详情</a></td>\n</tr>\n";
    }

    // The page of another game in a box after the table: its newest rows carry that game's
    // markers, none of this game's.
    std::string otherGameBox() const {
        // The box repeats this game's newest draws as rows of another 28 game, with the issue
        // moved by 90000 or 80000 and the dice reordered while the sum stays the same. It differs
        // from this game's rows mainly in its marker, so a reader must not take it for this game's
        // results.
        if (m_code == "happy" || m_code == "sfluck") {
            std::string box = "<div class='side'><table>\n";
            for (const FakeDraw& d : pageRows(m_game.draws(), 1, 3))
                box += luckRow({d.issue + 90000, d.d3, d.d2, d.d1, d.result}, false, "luck");
            return box + "</table></div>\n";
        }
        std::string box = "<div class='side'><table>\n";
        for (const FakeDraw& d : pageRows(m_game.draws(), 1, 3))
            box += luckRow({d.issue + 80000, d.d2, d.d3, d.d1, d.result}, false, "sfluck");
        return box + "</table></div>\n";
    }

    // The balance stands in a bold tag inside the link titled 余额, and a parseInt call before
    // `left` yields a number that is not the countdown. Page n lists draws (n-1)*20 to n*20-1, so
    // page 2 gives indexes 20 to 39.
    std::string variedGamePage(int page) const {
        std::string out =
            "<html><head><title>蹦蹦网</title></head><body>\n<div class='hd'><span "
            "class='coin'>今日 0</span> <a class='u' href='userIndex.php?tab=msg'>消息"
            "</a> <a href=\"userIndex.php\">" +
            m_account.userId + "</a>\n<a title='余额' href=\"userAccess.php\">";
        // With the balance hidden the link stays empty, which is the page with no balance the
        // session tests script.
        if (m_balanceShown) out += "<b>" + grouped(m_game.balance()) + "</b>";
        out +=
            "</a></div>\n<p class='nav'><a href='luck.php'>幸运</a> <a class=\"third_nav\" "
            "href='sfluck.php'>三方</a> <a href='happy.php'>开心</a></p>\n<script>var x = "
            "parseInt('3'); var left = parseInt(\"" +
            std::to_string(m_game.secondsLeft()) + "\");</script>\n<table id='res'>\n";
        // Page 0, another game's page, gets no rows; a page past the last draw gets an empty
        // table.
        if (page > 0) {
            const auto draws = m_game.draws();
            const std::size_t first = static_cast<std::size_t>(page - 1) * 20;
            for (std::size_t i = first; i < draws.size() && i < first + 20; ++i)
                out += sixteen() ? happyRow(draws[i]) : luckRow(draws[i], i % 2 == 0);
        }
        return out + "</table>\n" + otherGameBox() + "</body></html>";
    }

    // `page` 0 is a game page without results (another game's page).
    std::string gamePage(int page) const {
        // The plain layout has a header row and the balance in a "coin" span.
        if (varied()) return variedGamePage(page);
        std::string out =
            "<html><head><title>蹦蹦网</title></head><body>\n<div class=\"top\">"
            "<a href=\"userIndex.php\">" +
            m_account.userId + "</a> 余额：<a href=\"userAccess.php\">";
        if (m_balanceShown) out += "<span class=\"coin\">" + grouped(m_game.balance()) + "</span>";
        out +=
            "</a></div>\n<ul class=\"nav\"><li><a href=\"luck.php\">幸运28</a></li>"
            "<li id=\"third_tab\"><a href=\"sfluck.php\">三方28</a></li><li><a href=\"happy.php\">"
            "开心16</a></li></ul>\n<script>var left = parseInt(\"" +
            std::to_string(m_game.secondsLeft()) +
            "\");</script>\n<table class=\"result\">\n"
            "<tr><th class=\"h1\">期号</th><th class=\"h2\">状态</th><th class=\"h3\">结果</th>"
            "<th class=\"h4\">和值</th><th class=\"h5\">详情</th></tr>\n";
        // Same 20-row paging as the varied page, but here the odd indexes are shaded instead of
        // the even ones.
        if (page > 0) {
            const auto draws = m_game.draws();
            const std::size_t first = static_cast<std::size_t>(page - 1) * 20;
            for (std::size_t i = first; i < draws.size() && i < first + 20; ++i)
                out += sixteen() ? happyRow(draws[i]) : luckRow(draws[i], i % 2 == 1);
        }
        return out + "</table>\n</body></html>";
    }

    // A bet must name the next issue and return the hidden value, or an empty one while it is
    // hidden. All 28 box pairs tbChk[n]/tbNum[n] are read, even on the 16 game, and any mismatch
    // rejects the whole form before FakeGame sees it.
    bool placeBet(const std::string& issue, const FormFields& form) {
        if (issue != std::to_string(m_game.nextIssue()) ||
            form.value("hearchen") != (m_hiddenShown ? kHidden : ""))
            return false;
        Stakes stakes{};
        for (int n = 0; n < 28; ++n) {
            const std::string index = "[" + std::to_string(n) + "]";
            const bool checked = form.value("tbChk" + index) == "on";
            const std::string amount = form.value("tbNum" + index);
            // A box is valid only checked ("on") with an amount, or unchecked with none; "on" with
            // an empty amount rejects the bet, as does an amount without the check.
            if (checked != !amount.empty()) return false;
            stakes[static_cast<std::size_t>(n)] = readWhole(amount);
        }
        return m_game.placeBet(m_game.nextIssue(), stakes);
    }

    // There is one row per FakeGame record row, with its issue, a settled or open text, and the
    // staked and won totals passed through grouped. The varied page also puts a summary item with
    // class mylist4 before the rows, outside any row.
    std::string recordPage() const {
        if (varied()) {
            std::string page =
                "<html><body>\n<ul class='sum'><li class='mylist4'>合计 0</li></ul>\n"
                "<div class='rec'>\n";
            for (const FakeBet& bet : m_game.recordRows())
                page += "<ol class='row'>\n  <li class=\"mylist1\">" + std::to_string(bet.issue) +
                        "</li>\n  <li class='t'>" + (bet.settled ? "已开" : "未开") +
                        "</li>\n  <li class=\"mylist4\">" + grouped(bet.total) +
                        "</li>\n  <li class=\"mylist5\">" + grouped(bet.won) + "</li>\n</ol>\n";
            return page + "</div>\n<p class='pg'>1</p></body></html>";
        }
        std::string page =
            "<html><body><ul class=\"mylisthead\"><li>期号</li><li>时间</li>"
            "<li>结果</li><li>投注</li><li>获得</li></ul>\n";
        for (const FakeBet& bet : m_game.recordRows()) {
            page += "<ul class=\"mylist\"><li class=\"mylist1\">" + std::to_string(bet.issue) +
                    "</li><li class=\"mylist2\">--</li><li class=\"mylist3\">" +
                    (bet.settled ? "已开奖" : "未开奖") + "</li><li class=\"mylist4\">" +
                    grouped(bet.total) + "</li><li class=\"mylist5\">" + grouped(bet.won) +
                    "</li></ul>\n";
        }
        return page + "</body></html>";
    }

    std::string m_code;
    Layout m_layout;
    FakeGame m_game;
    FakeAccount m_account;
    // Sessions are kept under the PHPSESSID cookie.
    FakeSessions m_sessions{"PHPSESSID"};
    // The switches are atomics because the setters run on the test's thread while the handlers
    // read them on the server's thread.
    std::atomic<bool> m_tickOnPoll{true};
    std::atomic<bool> m_hiddenShown{true};
    std::atomic<bool> m_balanceShown{true};
    FakeSite m_site;  // last: its server thread stops before the members it uses go
};

}  // namespace brennix::test
