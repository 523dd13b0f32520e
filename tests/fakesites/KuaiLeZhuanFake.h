/*
 * Serves a scripted copy of one game of the site on FakeSite's server, so a client can be driven
 * through captcha, login, balance reading, result paging, betting and record reading. The
 * constructor binds each path to a page builder. Each builder starts from head() and branches on
 * varied(), so the same data comes out in two markups. Login needs the captcha FakeSessions issued
 * to the caller and the token minted by the latest home page, so the home page must be fetched
 * before the login post, and each later fetch replaces that token. Balance, countdown, draws and
 * bets live in the FakeGame: the game page moves it forward and the bet form writes to it.
 */
#pragma once
// A fake 快乐赚 site for one game ("luck" or "fast"): GBK pages with the site's markers,
// a session cookie set by the ajax login, the user page (also its "地方登陆" alert), the game
// page with balance, countdown and newest draws (each request to it is 8 seconds of the
// draw clock), result pages, the bet form and the bet record, in either layout.

#include "fakesites/FakeCaptcha.h"
#include "fakesites/FakeGame.h"
#include "fakesites/FakeKit.h"
#include "fakesites/FakeLayout.h"
#include "fakesites/FakeSite.h"

#include <array>
#include <atomic>
#include <string>

namespace brennix::test {

class KuaiLeZhuanFake {
  public:
    // The only credentials login accepts; account() hands the same values to tests, and kUserId is
    // also printed on the user page.
    static constexpr const char* kAccount = "lucky@qq.com";
    static constexpr const char* kPassword = "p&w=1+%乐";
    static constexpr const char* kCaptcha = "k7x2";
    static constexpr const char* kUserId = "520131";
    // Draws per result page; the game page shows 10 instead.
    static constexpr int kPerPage = 20;

    // Every handler captures this, so routes read and change this object's members directly.
    explicit KuaiLeZhuanFake(std::string gameCode, Layout layout = Layout::Plain, int draws = 60)
        : m_code(std::move(gameCode)), m_layout(layout), m_game(28, draws, 60, 5000000, 11) {
        auto& s = m_site.server();
        // Each captcha fetch issues a new code tied to the caller's session through FakeSessions
        // and returns it drawn as a BMP picture.
        s.Get("/code.ys.img.php", [this](const httplib::Request& req, httplib::Response& res) {
            res.set_content(fakeCaptchaPicture(m_sessions.newCaptcha(req, res)), "image/bmp");
        });
        s.Get("/", [this](const httplib::Request&, httplib::Response& res) {
            FakeSite::sendGbk(res, homePage());
        });
        s.Post("/ajax.php",
               [this](const httplib::Request& req, httplib::Response& res) { login(req, res); });
        s.Get("/userIndex.php", [this](const httplib::Request& req, httplib::Response& res) {
            FakeSite::sendGbk(res, userPage(req));
        });
        // The bare game path, with no trailing slash, is the game page; the clock moves on before
        // the session check, so a logged-out poll still advances the draws.
        s.Get("/" + m_code, [this](const httplib::Request& req, httplib::Response& res) {
            m_game.advance(8);
            FakeSite::sendGbk(res, m_sessions.loggedIn(req) ? gamePage() : loggedOut());
        });
        // The same game path with a trailing slash serves the result pages.
        s.Get("/" + m_code + "/", [this](const httplib::Request& req, httplib::Response& res) {
            // Any p below 1 is served as page 1, the only page that carries the open round.
            const int page = std::max(1, readInt(req.get_param_value("p")));
            FakeSite::sendGbk(res, m_sessions.loggedIn(req) ? resultPage(page) : loggedOut());
        });
        s.Post("/" + m_code + "/insert.php",
               [this](const httplib::Request& req, httplib::Response& res) {
                   FakeSite::sendGbk(res, m_sessions.loggedIn(req) ? bet(req) : loggedOut());
               });
        s.Get("/" + m_code + "/myList.php",
              [this](const httplib::Request& req, httplib::Response& res) {
                  FakeSite::sendGbk(res, m_sessions.loggedIn(req) ? recordPage() : loggedOut());
              });
    }

    FakeSite& site() { return m_site; }
    const FakeSite& site() const { return m_site; }
    FakeGame& game() { return m_game; }
    std::string host() const { return m_site.host(); }
    // The user page answers the "logged in elsewhere" alert instead.
    void setElsewhereAlert(bool on) { m_alert = on; }
    // The site forgets every session (as after a time-out).
    void endSessions() { m_sessions.endAll(); }
    FakeSessions& sessions() { return m_sessions; }
    static FakeAccount account() { return {kAccount, kPassword, kCaptcha, kUserId}; }
    // Read under the mutex because homePage rewrites the token from the server's handlers.
    std::string token() const {
        std::lock_guard lock(m_mutex);
        return m_token;
    }

    // The stakes a bet body holds, by result.
    static std::array<long long, 28> stakesOf(const std::string& body) {
        std::array<long long, 28> stakes{};
        const FormFields form(body);
        for (auto& [key, value] : form.items()) {
            // Only keys starting with tbNum[ count; substr(6) is the rest of the key, so tbNum[13]
            // hands "13]" to readInt.
            if (key.rfind("tbNum[", 0) != 0) continue;
            const int n = readInt(key.substr(6));
            // Indices outside 0..27 are dropped, a repeated key keeps the last value read, and
            // results never sent stay 0.
            if (n >= 0 && n < 28) stakes[static_cast<std::size_t>(n)] = readWhole(value);
        }
        return stakes;
    }

  private:
    bool varied() const { return m_layout == Layout::Varied; }

    // The varied head uses CRLF and a gbk meta and puts the site name before the title; the plain
    // head uses LF and gb2312 and puts the site name after it.
    std::string head(const std::string& title) const {
        if (varied())
            return "<!DOCTYPE html>\r\n<html lang='zh-CN'>\r\n<head>\r\n<meta charset='gbk'>\r\n"
                   "<title>快乐赚 | " +
                   title + "</title>\r\n</head>\r\n<body class='page'>\r\n";
        return "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
               "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n"
               "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>\n"
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />\n"
               "<title>" +
               title +
               " - 快乐赚</title>\n"
               "<link href=\"/css/style.css\" rel=\"stylesheet\" type=\"text/css\" />\n"
               "<script type=\"text/javascript\" src=\"/js/jquery-1.7.2.min.js\"></script>\n"
               "</head>\n<body>\n";
    }
    // Every guarded route answers with this when the session is missing or ended: a page whose
    // script alerts and moves to /login.html, not an HTTP redirect.
    std::string loggedOut() const {
        return head("登录") +
               "<script type=\"text/javascript\">alert('请先登录！');location.href='/login.html';"
               "</script>\n</body></html>";
    }
    // Each call mints a fresh token, so only the token from the latest home page passes login; the
    // first call yields 7919a3f9c, the second 15838a3f9c.
    std::string homePage() {
        std::string token;
        {
            std::lock_guard lock(m_mutex);
            m_token = std::to_string(++m_tokens * 7919) + "a3f9c";
            token = m_token;
        }
        // The varied form carries the token twice: csrf holds it behind the c0ffee prefix, and
        // only the input named token holds it bare.
        if (varied())
            return head("首页") +
                   "<form id='lf' method='post' action='/ajax.php'>\r\n"
                   "  <input type=\"hidden\" name=\"csrf\" value=\"c0ffee" +
                   token +
                   "\">\r\n"
                   "  <input id=\"token\" value=\"" +
                   token +
                   "\" type='hidden' name='token'>\r\n"
                   "  <img src='/code.ys.img.php' alt='验证码'>\r\n</form>\r\n</body></html>";
        return head("首页") +
               "<div class=\"login_box\"><form id=\"loginForm\" method=\"post\" action=\"\">\n"
               "<input type=\"text\" name=\"tbUserAccount\" id=\"tbUserAccount\" />\n"
               "<input type=\"password\" name=\"tbUserPwd\" id=\"tbUserPwd\" />\n"
               "<img src=\"/code.ys.img.php\" "
               "onclick=\"this.src='/code.ys.img.php?'+Math.random()\" />\n"
               "<input type=\"hidden\" name=\"token\" value=\"" +
               token +
               "\" />\n"
               "</form></div>\n</body></html>";
    }
    // Every check must pass: the captcha issued to this request's session, act=login, the fixed
    // account and password, and the latest token. Any failure gets the same status 0 answer and no
    // cookie.
    void login(const httplib::Request& req, httplib::Response& res) {
        const FormFields form(req.body);
        const bool ok = m_sessions.captchaMatches(req, form.value("tbCode")) &&
                        form.value("act") == "login" && form.value("tbUserAccount") == kAccount &&
                        form.value("tbUserPwd") == kPassword && form.value("token") == token() &&
                        !token().empty();
        // The only place a session cookie is set.
        if (ok) m_sessions.open(res);
        res.set_content(ok ? "{\"status\":1,\"msg\":\"\\u767b\\u5f55\\u6210\\u529f\"}"
                           : "{\"status\":0,\"msg\":\"\\u9a8c\\u8bc1\\u7801\\u9519\\u8bef\"}",
                        "application/json");
    }
    // The alert is checked before the session, so while it is on even a logged-out request sees
    // it.
    std::string userPage(const httplib::Request& req) {
        // The varied alert page puts an HTML comment holding alert("session") ahead of the real
        // script.
        if (m_alert && varied())
            return head("提示") +
                   "<!-- alert(\"session\") -->\r\n<script>\r\n  "
                   "alert('您的账号已在其他地方登陆，请重新登录！');\r\n  "
                   "top.location = '/login.html';\r\n</script>\r\n</body></html>";
        if (m_alert)
            return head("提示") +
                   "<script "
                   "type=\"text/javascript\">alert('您的账号已在其他地方登陆，请重新登录！');"
                   "location.href='/login.html';</script>\n</body></html>";
        if (!m_sessions.loggedIn(req)) return loggedOut();
        // The varied layout prints the balance through grouped() after a span holding 0; the plain
        // layout prints bare digits.
        if (varied())
            return head("用户中心") +
                   "<div class='side'><span>0</span></div>\r\n<dl class='info'>\r\n" +
                   "  <dt>账号</dt><dd>lucky</dd>\r\n  <dt>ID：<em>" + std::string(kUserId) +
                   "</em></dt>\r\n  <dd>乐豆：" + grouped(m_game.balance()) +
                   "</dd>\r\n</dl>\r\n</body></html>";
        return head("用户中心") +
               "<div class=\"user_left\"><ul>\n<li>昵称：lucky</li>\n"
               "<li>用户ID：<span class=\"red\">" +
               std::string(kUserId) +
               "</span></li>\n"
               "<li>乐豆：" +
               std::to_string(m_game.balance()) + "</li>\n</ul></div>\n</body></html>";
    }
    // One row per draw: the three digits as images and their sum. Varied rows also give each digit
    // as the image's alt text and wrap the sum in em; plain rows use span.sum.
    std::string rows(const std::vector<FakeDraw>& draws) const {
        std::string out;
        if (varied()) {
            auto picture = [](int digit) {
                return "<img src='/images/xq_" + std::to_string(digit) + ".png' alt='" +
                       std::to_string(digit) + "'>";
            };
            for (const FakeDraw& d : draws) {
                const std::string issue = std::to_string(d.issue);
                out += "<tr class='r'>\r\n  <td>" + issue + "</td>\r\n  <td>23:59</td>\r\n  <td>" +
                       picture(d.d1) + "<i>+</i>" + picture(d.d2) + "<i>+</i>" + picture(d.d3) +
                       "=<em>" + std::to_string(d.result) +
                       "</em></td>\r\n  <td><a target='_blank' href=\"/" + m_code + "/detail.php?" +
                       m_code + "NO=" + issue + "\">详情</a></td>\r\n</tr>\r\n";
            }
            return out;
        }
        for (const FakeDraw& d : draws) {
            const std::string issue = std::to_string(d.issue);
            out += "<tr><td>" + issue +
                   "</td><td>12-31 23:59:00</td><td class=\"kj\">"
                   "<img src=\"/images/xq_" +
                   std::to_string(d.d1) +
                   ".png\" /><img src=\"/images/jia.png\" />"
                   "<img src=\"/images/xq_" +
                   std::to_string(d.d2) +
                   ".png\" /><img src=\"/images/jia.png\" />"
                   "<img src=\"/images/xq_" +
                   std::to_string(d.d3) +
                   ".png\" /><img src=\"/images/deng.png\" />"
                   "<span class=\"sum\">" +
                   std::to_string(d.result) +
                   "</span></td>"
                   "<td><a href=\"/" +
                   m_code + "/detail.php?" + m_code + "NO=" + issue + "\">查看</a></td></tr>\n";
        }
        return out;
    }
    // withOpenRound puts a first row for nextIssue() with the bet link ahead of the finished
    // draws.
    std::string table(const std::vector<FakeDraw>& draws, bool withOpenRound) const {
        if (varied()) {
            std::string out =
                "<div class='kj'>\r\n<table class='result' border='0'>\r\n<thead><tr>"
                "<th>期</th><th>时间</th><th>结果</th><th></th></tr></thead>\r\n<tbody>\r\n";
            if (withOpenRound) {
                const std::string next = std::to_string(m_game.nextIssue());
                out += "<tr class='open'><td>" + next +
                       "</td><td colspan='2'>等待开奖</td><td><a "
                       "href='/" +
                       m_code + "/insert.php?" + m_code + "NO=" + next + "'>投注</a></td></tr>\r\n";
            }
            return out + rows(draws) + "</tbody>\r\n</table>\r\n</div>\r\n";
        }
        std::string out =
            "<table class=\"kj_list\" cellpadding=\"0\" cellspacing=\"0\">\n"
            "<tr "
            "class=\"title\"><th>期号</th><th>开奖时间</th><th>开奖结果</th><th>详情</th></tr>\n";
        if (withOpenRound) {
            const std::string next = std::to_string(m_game.nextIssue());
            out += "<tr><td>" + next + "</td><td>--</td><td>正在开奖</td><td><a href=\"/" + m_code +
                   "/insert.php?" + m_code + "NO=" + next + "\">投注</a></td></tr>\n";
        }
        return out + rows(draws) + "</table>\n";
    }
    // Shows the balance, FakeGame's seconds left and the first 10 draws under the open round. The
    // varied bar has a 乐豆 span before the b that holds the number, and a stop variable before
    // leftTime.
    std::string gamePage() const {
        if (varied())
            return head("幸运28") + "<div id='bar'><span>乐豆</span> <b>乐豆：" +
                   grouped(m_game.balance()) +
                   "</b></div>\r\n<script>\r\n  var stop = parseInt('0');\r\n  var leftTime = "
                   "parseInt(\"" +
                   std::to_string(m_game.secondsLeft()) + "\");\r\n</script>\r\n" +
                   table(pageRows(m_game.draws(), 1, 10), true) + "</body></html>";
        return head("幸运28") + "<div class=\"top\"><span>欢迎您，lucky</span> <span>乐豆：" +
               grouped(m_game.balance()) +
               "</span></div>\n"
               "<script type=\"text/javascript\">var leftTime = parseInt(\"" +
               std::to_string(m_game.secondsLeft()) +
               "\");setInterval('showTime()',1000);</script>\n" +
               table(pageRows(m_game.draws(), 1, 10), true) + "</body></html>";
    }
    // Page p shows kPerPage draws through pageRows, with the open round only on page 1; the
    // next-page link is always written, even past the last draw.
    std::string resultPage(int page) const {
        return head("幸运28开奖记录") + table(pageRows(m_game.draws(), page, kPerPage), page == 1) +
               "<div class=\"page\"><a href=\"/" + m_code + "/?p=" + std::to_string(page + 1) +
               "\">下一页</a></div>\n</body></html>";
    }
    // The issue comes from the code-prefixed NO parameter, e.g. luckNO, and the stakes from the
    // body through stakesOf. FakeGame decides whether the bet is taken; either way the reply is an
    // alert page pointing back to the game page.
    std::string bet(const httplib::Request& req) {
        const long long issue = readWhole(req.get_param_value(m_code + "NO"));
        const bool placed = m_game.placeBet(issue, stakesOf(req.body));
        return head("投注") + "<script type=\"text/javascript\">alert('" +
               std::string(placed ? "投注成功！" : "投注失败！") + "');location.href='/" + m_code +
               "';</script>\n</body></html>";
    }
    // The varied record starts with a summary table holding a fixed 9,999 before the bet table;
    // both layouts mark the header row with the code followed by 28_dingbu.
    std::string recordPage() const {
        if (varied()) {
            std::string out =
                head("我的投注") +
                "<table class='sum'><tr><td>总投注</td><td>9,999</td><td>赢</td></tr></table>\r\n"
                "<table class='my' cellspacing='0'>\r\n<thead><tr class='" +
                m_code +
                "28_dingbu'>\r\n<th>期号</th><th>时间</th><th>结果</th><th>投注</th>"
                "<th>赢取</th></tr></thead>\r\n<tbody>\r\n";
            // Winnings are printed only once a bet is settled; open bets show a dash.
            for (const FakeBet& bet : m_game.recordRows())
                out += "<tr class='r'><td>" + std::to_string(bet.issue) +
                       "</td><td>12-31 23:58</td><td>" + (bet.settled ? "已开" : "未开") +
                       "</td><td>" + grouped(bet.total) + "</td><td><b>" +
                       (bet.settled ? grouped(bet.won) : "-") + "</b></td></tr>\r\n";
            return out + "</tbody></table>\r\n<div class='pages'>共" +
                   std::to_string(m_game.recordRows().size()) + "条</div>\r\n</body></html>";
        }
        std::string out = head("我的投注") + "<table class=\"list\">\n<tr class=\"" + m_code +
                          "28_dingbu\"><th>期号</th><th>投注时间</th><th>开奖结果</"
                          "th><th>投注乐豆</th><th>获得乐豆</th></tr>\n";
        // As above, plain open bets show -- in both the result and the winnings cells.
        for (const FakeBet& bet : m_game.recordRows()) {
            out += "<tr><td>" + std::to_string(bet.issue) + "</td><td>12-31 23:58:31</td><td>" +
                   (bet.settled ? "已开奖" : "--") + "</td><td>" + grouped(bet.total) +
                   "</td><td><font color=\"red\">" + (bet.settled ? grouped(bet.won) : "--") +
                   "</font></td></tr>\n";
        }
        return out + "</table>\n</body></html>";
    }

    // The game's path segment and the prefix of its NO parameter: luck gives /luck, /luck/ and
    // luckNO.
    std::string m_code;
    Layout m_layout;
    FakeGame m_game;
    FakeSessions m_sessions{"PHPSESSID"};
    // Atomic because tests flip it while handlers may read it.
    std::atomic<bool> m_alert{false};
    // Guards m_token and m_tokens; homePage writes them, and login and token() read them.
    mutable std::mutex m_mutex;
    std::string m_token;
    int m_tokens = 0;
    FakeSite m_site;  // last: its server stops first, before the members it serves
};

}  // namespace brennix::test
