/*
 * Serves one game from an embedded FakeSite, and every route reads or changes the FakeGame and
 * FakeSessions held in the same object. A client first fetches the captcha route, which lets
 * m_sessions record a captcha for that request, and then posts the login form. Only after that
 * login do the account, game-info, bet-page, bet and record routes answer with data; before it
 * they give a logged-out script or empty Base64. Polling the account page is what moves the game
 * clock. The bet page and the bet form both derive listValue from the issue, which ties a bet to
 * the page fetched for that same issue.
 */
#pragma once
// A fake 比特吧97游 site for one game ("luck", "jj28" or "bb28"): the account page with ID
// and balance (each request 8 seconds of the draw clock), the game-info pages as Base64 of
// "@"-separated blocks, the bet page that hands out the mode and list values the bet form
// must return, the bet form and the bet record. GBK throughout; a login sets the cookie.
// Either layout.

#include "fakesites/Base64.h"
#include "fakesites/FakeGame.h"
#include "fakesites/FakeKit.h"
#include "fakesites/FakeLayout.h"
#include "fakesites/FakeSite.h"

#include <array>
#include <string>

namespace brennix::test {

// Each route lambda captures this, so handlers work directly on this object's game, sessions and
// layout for as long as the server runs.
class BiTeBaFake {
  public:
    // The login handler compares against these values exactly. The password holds characters that
    // are special in a form body, so it only matches if the client form-encodes it.
    static constexpr const char* kAccount = "bit@bar.cn";
    static constexpr const char* kPassword = "b&t=97+%吧";
    // Not compared here: the login checks the captcha through m_sessions.captchaMatches, and this
    // value only leaves the class through account().
    static constexpr const char* kCaptcha = "5m2q";
    static constexpr const char* kUserId = "97097";
    // Sent in every bet-page reply and required back as the umod field of the bet form.
    static constexpr const char* kMode = "4";
    // Draw rows per game-info page, passed to pageRows.
    static constexpr int kPerPage = 20;

    // The layout picks between two reply formats for the game-info, bet-page, account and record
    // routes. All game routes live under "/game/<gameCode>".
    explicit BiTeBaFake(std::string gameCode, Layout layout = Layout::Plain, int draws = 60)
        : m_code(std::move(gameCode)), m_layout(layout), m_game(28, draws, 60, 8000000, 37) {
        auto& s = m_site.server();
        const std::string game = "/game/" + m_code;
        // The image body is fixed; what the login later compares is whatever newCaptcha stored for
        // this request.
        s.Get("/inc/code.php", [this](const httplib::Request& req, httplib::Response& res) {
            m_sessions.newCaptcha(req, res);
            res.set_content(std::string("GIF89a\x3c\x00\x14\x00\x80\x00\x00", 13), "image/gif");
        });
        s.Post("/login.php", [this](const httplib::Request& req, httplib::Response& res) {
            const FormFields form(req.body);
            // Every check must pass: the captcha, the act=login query parameter, a 登陆 field that
            // is present but empty, and the exact account and password. Any failure gives the same
            // alert text.
            const bool ok = m_sessions.captchaMatches(req, form.value("tbSafeCode")) &&
                            req.get_param_value("act") == "login" && form.has("登陆") &&
                            form.value("登陆").empty() && form.value("tbUserAccount") == kAccount &&
                            form.value("tbUserPwd") == kPassword;
            // The session is opened only on success. The alert script is sent either way and sends
            // the browser to the account page.
            if (ok) m_sessions.open(res);
            FakeSite::sendGbk(res,
                              head("登录") + "<script language=\"javascript\">alert('" +
                                  (ok ? "登录成功" : "验证码或密码错误") +
                                  "');location.href='/useraccount.php';</script></body></html>");
        });
        s.Get("/useraccount.php", [this](const httplib::Request& req, httplib::Response& res) {
            // The clock moves before the login check, so even logged-out requests to this page
            // advance the draws by 8.
            m_game.advance(8);
            FakeSite::sendGbk(res, m_sessions.loggedIn(req) ? accountPage() : loggedOut());
        });
        s.Get(game + "/getgameinfo.php",
              [this](const httplib::Request& req, httplib::Response& res) {
                  // A logged-out caller gets the Base64 of empty text, not a redirect.
                  if (!m_sessions.loggedIn(req)) return base64(res, "");
                  // A missing p means page 1; readInt decides what a malformed p becomes.
                  const int page = req.has_param("p") ? readInt(req.get_param_value("p")) : 1;
                  base64(res, gameInfo(page));
              });
        s.Get(game + "/getinser.php", [this](const httplib::Request& req, httplib::Response& res) {
            if (!m_sessions.loggedIn(req)) return base64(res, "");
            // The issue is echoed back as given, without checking that it is the open round, and
            // it also seeds the list value.
            const std::string issue = req.get_param_value("g");
            // The varied reply has a different first field and quoting, a grouped balance, and an
            // extra empty last field. For issue 100 the plain reply is "gameno@100@0@27@4@<input
            // type=hidden name=list5 value=c9f0100e1 >@<balance>@".
            if (varied())
                return base64(
                    res, "v=2@" + issue + "@0@27@" + kMode + "@<input value=" + listValue(issue) +
                             " name=list5 type=hidden>@" + grouped(m_game.balance()) + "@@");
            base64(res, "gameno@" + issue + "@0@27@" + kMode +
                            "@<input type=hidden name=list5 value=" + listValue(issue) + " >@" +
                            std::to_string(m_game.balance()) + "@");
        });
        s.Post(game + "/insert.php", [this](const httplib::Request& req, httplib::Response& res) {
            if (!m_sessions.loggedIn(req)) return FakeSite::sendGbk(res, loggedOut());
            const std::string issue = req.get_param_value("gameno");
            const FormFields form(req.body);
            // The checks short-circuit, so placeBet runs only when act, umod and the list5 value
            // for this same gameno all match. A list value taken from another issue is refused.
            const bool placed = req.get_param_value("act") == "invest" &&
                                form.value("umod") == kMode &&
                                form.value("list5") == listValue(issue) &&
                                m_game.placeBet(readWhole(issue), stakesOf(req.body));
            FakeSite::sendGbk(res, head("投注") + "<script>alert('" +
                                       (placed ? "投注成功" : "投注失败") +
                                       "');history.go(-1);</script></body></html>");
        });
        s.Get(game + "/mylist.php", [this](const httplib::Request& req, httplib::Response& res) {
            FakeSite::sendGbk(res, m_sessions.loggedIn(req) ? recordPage() : loggedOut());
        });
    }

    FakeSite& site() { return m_site; }
    const FakeSite& site() const { return m_site; }
    FakeGame& game() { return m_game; }
    std::string host() const { return m_site.host(); }
    void endSessions() { m_sessions.endAll(); }
    FakeSessions& sessions() { return m_sessions; }
    static FakeAccount account() { return {kAccount, kPassword, kCaptcha, kUserId}; }
    // The list value the bet page hands out for an issue (the bet form must send it back).
    static std::string listValue(const std::string& issue) { return "c9f0" + issue + "e1"; }

    // The stakes of a bet body by its "tbNum<n>" fields.
    static std::array<long long, 28> stakesOf(const std::string& body) {
        std::array<long long, 28> stakes{};
        const FormFields form(body);
        for (auto& [key, value] : form.items()) {
            // rfind at position 0 is a starts-with test.
            if (key.rfind("tbNum", 0) != 0) continue;
            const int n = readInt(key.substr(5));
            if (n >= 0 && n < 28) stakes[static_cast<std::size_t>(n)] = readWhole(value);
        }
        return stakes;
    }

    // The decoded game-info text of page `page` (1 also answers the page without a number).
    std::string gameInfo(int page) const {
        if (varied()) return variedGameInfo(page);
        const long long next = m_game.nextIssue();
        std::string out =
            "gameinf@" + std::to_string(m_game.secondsLeft()) + "@" + std::to_string(next);
        if (page == 1) {
            // Five header blocks, the open rounds among them, before the rows.
            out += "@-@{\"I\":\"" + std::to_string(next + 1) + "\",\"T\":\"未开始\"}";
            out += "@-@{\"I\":\"" + std::to_string(next) + "\",\"T\":\"投注中\"}";
            out += "@-@{\"O\":\"1000\",\"N\":\"赔率\"}";
            out += "@-@{\"U\":\"" + std::to_string(m_game.balance()) + "\"}";
            // The last header block is empty, so on page 1 the first row follows "@-@", while
            // later pages only have the bare "@" below.
            out += "@-@";
        } else {
            out += "@";
        }
        // The time text is the same fixed string for every row.
        for (const FakeDraw& d : pageRows(m_game.draws(), page, kPerPage))
            out += "{\"I\":\"" + std::to_string(d.issue) + "\",\"T\":\"12-31 23:59\",\"R\":\"" +
                   std::to_string(d.result) + "\"}@" + std::to_string(d.d1) + "+" +
                   std::to_string(d.d2) + "+" + std::to_string(d.d3) + "@";
        // Each row already ends in "@", so the pageinf block follows it directly.
        return out + "{\"I\":\"pageinf\",\"P\":\"" + std::to_string(page) + "\"}";
    }

  private:
    bool varied() const { return m_layout == Layout::Varied; }

    // Other header blocks, the issue not the first field of a row, the digits written with
    // commas, another kind of block after the rows.
    std::string variedGameInfo(int page) const {
        // Unlike the plain form, the balance is a fourth field of the first line instead of a
        // header block.
        const long long next = m_game.nextIssue();
        std::string out = "gameinf@" + std::to_string(m_game.secondsLeft()) + "@" +
                          std::to_string(next) + "@" + std::to_string(m_game.balance());
        if (page == 1) {
            // Page 1 still lists next+1 before next, but with other keys first and the next round
            // as "open" with a numeric N.
            out += "@-@{\"T\":\"wait\",\"I\":\"" + std::to_string(next + 1) + "\"}";
            out += "@-@{\"S\":\"open\",\"I\":\"" + std::to_string(next) + "\",\"N\":0}";
            out += "@-@{\"Odds\":[1000,333]}";
            out += "@-@{}";
            out += "@-@";
        } else {
            out += "@";
        }
        for (const FakeDraw& d : pageRows(m_game.draws(), page, kPerPage))
            out += "{\"R\":" + std::to_string(d.result) + ",\"I\":\"" + std::to_string(d.issue) +
                   "\",\"W\":[]}@" + std::to_string(d.d1) + "," + std::to_string(d.d2) + "," +
                   std::to_string(d.d3) + "@";
        // The page number is unquoted, and a further ad block follows, so pageinf is not the last
        // block.
        return out + "{\"X\":1,\"I\":\"pageinf\",\"P\":" + std::to_string(page) + "}@{\"ad\":\"\"}";
    }

    static std::string head(const std::string& title) {
        return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
               "charset=gb2312\">\n"
               "<title>" +
               title +
               "-比特吧97游</title>\n<link href=\"/css/main.css\" rel=\"stylesheet\" "
               "type=\"text/css\"></head>\n<body>\n";
    }
    static std::string loggedOut() {
        return head("请登录") +
               "<script>alert('请先登录');location.href='/index.php';</script></body></html>";
    }
    // The text is converted to GBK before encoding, so a client must decode the Base64 and then
    // convert from GBK.
    static void base64(httplib::Response& res, const std::string& utf8Text) {
        res.set_content(base64Encode(utf8ToGbk(utf8Text)), "text/plain");
    }
    // Both layouts show kUserId and the grouped balance: the plain one in table cells, the varied
    // one in paragraphs after a VIP line inside the same font class.
    std::string accountPage() const {
        if (varied())
            return head("我的账户") +
                   "<div class='u'>\n<p>等级 <font class=\"i_b\">VIP</font></p>\n"
                   "<p>ID:" +
                   std::string(kUserId) + "</p>\n<p>金币 <font class=i_b>" +
                   grouped(m_game.balance()) + "</font> 个</p>\n</div></body></html>";
        return head("我的账户") +
               "<table class=\"userinfo\"><tr><td>用户ID:" + std::string(kUserId) +
               "</td><td>昵称:bit</td></tr>\n<tr><td>金币:<font class=i_b>" +
               grouped(m_game.balance()) + "</font></td></tr></table>\n</body></html>";
    }
    // Unsettled bets show "-" in the varied layout and "--" in the plain one. The varied page also
    // carries a fixed 0 total in the same gold class before the rows.
    std::string recordPage() const {
        if (varied()) {
            std::string out =
                head("我的投注") + "<p>合计 <i class='gold'>0</i></p>\n<table id='t'>\n<tbody>\n";
            for (const FakeBet& bet : m_game.recordRows())
                out += "<tr class='r'>\n  <td class=\"blue\">" + std::to_string(bet.issue) +
                       "</td>\n  <td align=right><i class=\"gold\">" + grouped(bet.total) +
                       "</i></td>\n  <td align=right><i class=\"gold\">" +
                       (bet.settled ? grouped(bet.won) : "-") + "</i></td>\n</tr>\n";
            return out + "</tbody>\n</table>\n<p class='pg'>1/1</p></body></html>";
        }
        std::string out =
            head("我的投注") +
            "<table class=\"mylist\">\n<tr><th>期号</th><th>投注</th><th>获得</th></tr>\n";
        for (const FakeBet& bet : m_game.recordRows()) {
            out += "<tr><td class=\"blue\">" + std::to_string(bet.issue) +
                   "</td><td><i class=\"gold\">" + grouped(bet.total) +
                   "</i></td><td><i class=\"gold\">" + (bet.settled ? grouped(bet.won) : "--") +
                   "</i></td></tr>\n";
        }
        return out + "</table>\n</body></html>";
    }

    // Used only by the constructor, to build the /game/<code> route prefix.
    std::string m_code;
    Layout m_layout;
    // Declared before m_sessions and m_site, so the game is built before the constructor body
    // registers routes that use it.
    FakeGame m_game;
    FakeSessions m_sessions{"PHPSESSID"};
    FakeSite m_site;  // last: its server stops first, before the members it serves
};

}  // namespace brennix::test
