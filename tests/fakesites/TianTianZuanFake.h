/*
 * Serves a fake betting site for one game code over https, using the given certificate and key. It
 * offers a captcha image, a login form, the result hall page in UTF-8, three JSON endpoints
 * (balance, newest draws, countdown), a bet form and the bet record page in GBK. Every route
 * except captcha, login and countdown checks the session cookie through m_sessions; without a
 * session, that route answers with a logged-out page or message. The draw clock lives in m_game
 * and moves only when the balance is requested, 8 seconds per request, so a test sets the pace of
 * time by how often its client polls. Each page is rendered in one of two layouts, fixed at
 * construction, which differ in markup, digit grouping and JSON key order.
 */
#pragma once
// A fake 天天钻 site for one game ("bj" or "luck"), over https with the test's certificate:
// the result page (/Luck28) in UTF-8 with
// rows of draws not made yet marked "hall_no_lottery", the JSON pages of balance, newest
// draws and countdown, the bet form and the bet record (GBK). A login sets the session
// cookie; each balance request is 8 seconds of the draw clock. Either layout.

#include "fakesites/FakeGame.h"
#include "fakesites/FakeKit.h"
#include "fakesites/FakeLayout.h"
#include "fakesites/FakeSite.h"
#include "fakesites/TestCertificates.h"

#include <array>
#include <string>

namespace brennix::test {

class TianTianZuanFake {
  public:
    static constexpr const char* kAccount = "diamond@163.com";
    static constexpr const char* kPassword = "z&z=9+%钻";
    static constexpr const char* kCaptcha = "8d3f";
    static constexpr const char* kNickname = "天天玩家88";
    // Draw rows per result page; page 1 also carries one extra row for the issue not yet drawn.
    static constexpr int kPerPage = 20;

    // Only the certificate and key paths are taken from certificates, so those files must exist
    // before the server starts. All routes are registered on the server in the body.
    TianTianZuanFake(std::string gameCode, const TestCertificates& certificates,
                     Layout layout = Layout::Plain, int draws = 60)
        : m_code(std::move(gameCode)),
          m_layout(layout),
          m_game(28, draws, 60, 3000000, 23),
          m_site(certificates.certificateFile, certificates.keyFile) {
        auto& s = m_site.server();
        s.Get("/member/numVerify", [this](const httplib::Request& req, httplib::Response& res) {
            // Every captcha request starts a new captcha for the session. The body is always the
            // same fixed 8 bytes labelled image/png, whatever the captcha is.
            m_sessions.newCaptcha(req, res);
            res.set_content(std::string("\x89PNG\r\n\x1a\n", 8), "image/png");
        });
        s.Post("/member/login", [this](const httplib::Request& req, httplib::Response& res) {
            const FormFields form(req.body);
            // The captcha is checked first and must match the one this session last received. Only
            // after that are the account and password compared exactly.
            const bool ok = m_sessions.captchaMatches(req, form.value("verify")) &&
                            form.value("Username") == kAccount &&
                            form.value("Password") == kPassword;
            if (ok) m_sessions.open(res);
            // Both layouts mean the same thing but use a different shape. The varied one puts info
            // first and uses a numeric 0 for failure. The plain one uses a string status and adds
            // a url on success.
            if (varied())
                return FakeSite::sendGbk(res, ok ? "{\"info\":\"登录成功\",\"status\":\"ok\"}"
                                                 : "{\"info\":\"验证码错误\",\"status\":0}");
            FakeSite::sendGbk(res, ok ? "{\"status\":\"ok\",\"url\":\"/Luck28\"}"
                                      : "{\"status\":\"error\",\"info\":\"验证码不正确\"}");
        });
        s.Get("/Luck28", [this](const httplib::Request& req, httplib::Response& res) {
            if (!m_sessions.loggedIn(req)) return sendUtf8(res, loggedOut());
            // std::max keeps the page at 1 or more, whatever readInt makes of a missing or
            // malformed PageNumber.
            const int page = std::max(1, readInt(req.get_param_value("PageNumber")));
            sendUtf8(res, resultPage(req.get_param_value("g28"), page));
        });
        s.Get("/Luck28/getBalance", [this](const httplib::Request& req, httplib::Response& res) {
            // The clock advances before the login check, so even a logged-out poll moves the game
            // forward 8 seconds.
            m_game.advance(8);
            const std::string coins =
                varied() ? grouped(m_game.balance()) : std::to_string(m_game.balance());
            FakeSite::sendGbk(res, m_sessions.loggedIn(req) ? "\"" + coins + "\"" : "\"请登录\"");
        });
        s.Get("/Luck28/ajaxIndex", [this](const httplib::Request& req, httplib::Response& res) {
            FakeSite::sendGbk(res, m_sessions.loggedIn(req) ? newestJson() : "{\"html\":\"\"}");
        });
        // Answers without a session. The issue is the next undrawn one, and countDown is the
        // number of seconds left until it.
        s.Get("/Luck28/lotteryInfo", [this](const httplib::Request&, httplib::Response& res) {
            const std::string issue = std::to_string(m_game.nextIssue());
            const std::string seconds = std::to_string(m_game.secondsLeft());
            if (varied())
                return FakeSite::sendGbk(res, "{\"status\": 1, \"countDown\":" + seconds +
                                                  ", \"issue\": \"" + issue + "\"}");
            FakeSite::sendGbk(
                res, "{\"issue\":\"" + issue + "\",\"countDown\":" + seconds + ",\"status\":1}");
        });
        s.Post("/Luck28/buy", [this](const httplib::Request& req, httplib::Response& res) {
            if (!m_sessions.loggedIn(req))
                return FakeSite::sendGbk(res, "{\"status\":0,\"info\":\"请登录\"}");
            // A bet is placed only when the g28 query value names this fake's game and
            // FakeGame::placeBet accepts the issue from _issue with the stakes from str_mdp_coin.
            // The reply says only whether the bet was placed.
            const bool placed = req.get_param_value("g28") == m_code &&
                                m_game.placeBet(readWhole(FormFields(req.body).value("_issue")),
                                                stakesOf(req.body));
            FakeSite::sendGbk(res, placed ? "{\"status\":1,\"info\":\"投注成功\"}"
                                          : "{\"status\":0,\"info\":\"投注失败\"}");
        });
        s.Get("/Luck28/myList", [this](const httplib::Request& req, httplib::Response& res) {
            FakeSite::sendGbk(res, m_sessions.loggedIn(req) ? recordPage() : loggedOut());
        });
    }

    FakeSite& site() { return m_site; }
    const FakeSite& site() const { return m_site; }
    FakeGame& game() { return m_game; }
    std::string host() const { return m_site.host(); }
    // Ends every session, so the next requests are answered as logged out.
    void endSessions() { m_sessions.endAll(); }
    FakeSessions& sessions() { return m_sessions; }
    static FakeAccount account() { return {kAccount, kPassword, kCaptcha, ""}; }

    // The stakes of a bet body by its amounts list ("str_mdp_coin", 28 items).
    static std::array<long long, 28> stakesOf(const std::string& body) {
        // Items past the 28th are ignored and missing ones stay 0. For example, str_mdp_coin
        // 5,0,10 gives stakes 5, 0 and 10 for results 0 to 2 and 0 for all the rest.
        std::array<long long, 28> stakes{};
        const auto items = splitText(FormFields(body).value("str_mdp_coin"), ",");
        for (std::size_t n = 0; n < 28 && n < items.size(); ++n) stakes[n] = readWhole(items[n]);
        return stakes;
    }
    // The stakes of a bet body by its 28 "mdp_coin" fields (grouped with ",").
    static std::array<long long, 28> coinStakesOf(const std::string& body) {
        std::array<long long, 28> stakes{};
        std::size_t n = 0;
        const FormFields form(body);
        for (auto& [key, value] : form.items())
            if (key == "mdp_coin" && n < 28) stakes[n++] = readWhole(replaceAll(value, ",", ""));
        return stakes;
    }

  private:
    bool varied() const { return m_layout == Layout::Varied; }

    static void sendUtf8(httplib::Response& res, const std::string& page) {
        res.set_content(page, "text/html; charset=utf-8");
    }
    static std::string head(const std::string& title) {
        return "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">\n<title>" +
               title +
               " - 天天钻</title>\n<link rel=\"stylesheet\" href=\"/static/css/hall.css\">\n"
               "<script src=\"/static/js/jquery.min.js\"></script>\n</head>\n<body>\n";
    }
    static std::string loggedOut() {
        return head("登录") + "<script>location.href='/member/login';</script>\n</body></html>";
    }
    static std::string digitsText(const FakeDraw& d) {
        return std::to_string(d.d1) + "+" + std::to_string(d.d2) + "+" + std::to_string(d.d3) +
               "=" + std::to_string(d.result);
    }
    std::string variedResultPage(const std::string& game, int page) const {
        // Another game's newest rows stand before the legend, where no row is read.
        std::string out = head("幸运28") + "<p><b>公告</b></p>\n<aside><table>";
        // The two newest draws appear under issue numbers raised by 700000, with their digits
        // reordered as d3+d1+d2. As a result, only rows after the legend carry this game's real
        // issues.
        for (const FakeDraw& d : pageRows(m_game.draws(), 1, 2))
            out += "<tr><td class=\"l1\">" + std::to_string(d.issue + 700000) +
                   "</td><td><script>formatStr(\"" + std::to_string(d.d3) + "+" +
                   std::to_string(d.d1) + "+" + std::to_string(d.d2) + "=" +
                   std::to_string(d.result) + "\")</script></td></tr>";
        out += "</table></aside>\n<div class='me'><p><em>" + std::string(kNickname) +
               "</em></p></div>\n<p class='legend'><span class='hall_no_lottery'></span> 未开</p>\n"
               "<table id='hall'>\n";
        // An unknown game code still gets the page up to the opening of the table, but no rows.
        if (game != m_code) return out + "</table>\n</body></html>";
        // Page 1 starts with the next issue marked hall_no_lottery, which has no result yet. Later
        // pages hold only drawn rows.
        if (page == 1)
            out += "<tr data-open='1'><td class=\"l1\">" + std::to_string(m_game.nextIssue()) +
                   "</td><td><em class='hall_no_lottery'>等待</em></td></tr>\n";
        // Each varied row puts the issue's last two digits in an l0 cell before the full issue,
        // and spreads the cells over several lines.
        for (const FakeDraw& d : pageRows(m_game.draws(), page, kPerPage))
            out += "<tr>\n  <td class='l0'>" + std::to_string(d.issue % 100) +
                   "</td>\n  <td class=\"l1\">" + std::to_string(d.issue) +
                   "</td>\n  <td><script>document.write(formatStr(\"" + digitsText(d) +
                   "\"));</script></td>\n</tr>\n";
        // The varied layout has no link to the next page, only its text.
        return out + "</table>\n<p class='more'>下一页</p>\n</body></html>";
    }
    std::string resultPage(const std::string& game, int page) const {
        if (varied()) return variedResultPage(game, page);
        // The plain layout also shows the nickname and the current balance above the legend.
        std::string out =
            head("幸运28") + "<div class=\"user\"><p><em>" + std::string(kNickname) +
            "</em> 您好！</p><p>金币：<b>" + std::to_string(m_game.balance()) +
            "</b></p></div>\n"
            "<div class=\"legend\">图例：<i class=\"hall_no_lottery\"></i>未开奖</div>\n"
            "<table "
            "class=\"hall_table\">\n<tr><th>期号</th><th>开奖时间</th><th>开奖结果</th></tr>\n";
        if (game != m_code) return out + "</table>\n</body></html>";
        if (page == 1)
            out += "<tr><td class=\"l1\">" + std::to_string(m_game.nextIssue()) +
                   "</td><td class=\"l2\">--</td><td class=\"l3\"><span "
                   "class=\"hall_no_lottery\">等待开奖</span></td></tr>\n";
        // Plain rows show a fixed draw time; only the issue and the formatted d1+d2+d3=result
        // vary.
        for (const FakeDraw& d : pageRows(m_game.draws(), page, kPerPage))
            out += "<tr><td class=\"l1\">" + std::to_string(d.issue) +
                   "</td><td class=\"l2\">12-31 23:59</td><td "
                   "class=\"l3\"><script>document.write(formatStr(\"" +
                   digitsText(d) + "\"))</script></td></tr>\n";
        // The next-page link always points one page further, even past the last drawn row.
        return out + "</table>\n<div class=\"pages\"><a href=\"/Luck28?g28=" + m_code +
               "&PageNumber=" + std::to_string(page + 1) + "\">下一页</a></div>\n</body></html>";
    }
    // The html field is markup inside a JSON string, so quotes are escaped as backslash-quote and
    // slashes as backslash-slash. It lists the two undrawn issues, the later one first, then the 5
    // newest drawn ones.
    std::string newestJson() const {
        if (varied()) {
            std::string html;
            for (long long issue : {m_game.nextIssue() + 1, m_game.nextIssue()})
                html += "<li><b class=\\\"l1\\\">" + std::to_string(issue) +
                        "<\\/b><i class=\\\"hall_no_lottery\\\"><\\/i><\\/li>";
            for (const FakeDraw& d : pageRows(m_game.draws(), 1, 5))
                html += "<li><b class=\\\"l1\\\">" + std::to_string(d.issue) + "<\\/b> <span>" +
                        digitsText(d) + "<\\/span><\\/li>";
            // The varied layout wraps its items in a ul and puts html before status. The plain
            // layout sends bare tr rows after status.
            return "{\"html\": \"<ul class=\\\"x\\\">" + html + "<\\/ul>\", \"status\": 1}";
        }
        std::string html;
        for (long long issue : {m_game.nextIssue() + 1, m_game.nextIssue()})
            html +=
                "<tr><td class=\\\"l1\\\">" + std::to_string(issue) +
                "<\\/td><td><span class=\\\"hall_no_lottery\\\">等待开奖<\\/span><\\/td><\\/tr>";
        for (const FakeDraw& d : pageRows(m_game.draws(), 1, 5))
            html += "<tr><td class=\\\"l1\\\">" + std::to_string(d.issue) + "<\\/td><td><span>" +
                    digitsText(d) + "<\\/span><\\/td><\\/tr>";
        return "{\"status\":1,\"html\":\"" + html + "\"}";
    }
    // One row per FakeGame::recordRows entry, showing the issue, the total staked and the
    // winnings. An unsettled bet shows - in the varied layout and -- in the plain one, and only
    // the varied layout groups digits.
    std::string recordPage() const {
        if (varied()) {
            std::string out =
                "<html><head><meta charset='gbk'><title>我的投注</title></head><body>\n"
                "<p>本月：<span class='luck_06'>0</span></p>\n<div class='rows'>\n";
            for (const FakeBet& bet : m_game.recordRows())
                out += "<ul>\n  <li class=\"luck_no luck_m_l\">" + std::to_string(bet.issue) +
                       "</li>\n  <li align='right' class=\"luck_06\">" + grouped(bet.total) +
                       "</li>\n  <li align='right' class=\"luck_06\">" +
                       (bet.settled ? grouped(bet.won) : "-") +
                       "</li>\n  <li><a target='_blank' href=\"/Luck28/detail?Luck28Id=" +
                       std::to_string(bet.issue) + "\">查看</a></li>\n</ul>\n";
            return out + "</div>\n<p>以上为最近记录</p>\n</body></html>";
        }
        std::string out =
            "<html><head><meta charset=\"gbk\"><title>我的投注</title></head><body>\n"
            "<table "
            "class=\"luck_list\">\n<tr><th>期号</th><th>时间</th><th>投注</th><th>获得</th><th></"
            "th></tr>\n";
        for (const FakeBet& bet : m_game.recordRows()) {
            out += "<tr><td class=\"luck_no luck_m_l\">" + std::to_string(bet.issue) +
                   "</td><td>12-31 23:58</td><td class=\"luck_06\">" + std::to_string(bet.total) +
                   "</td><td class=\"luck_06\">" + (bet.settled ? std::to_string(bet.won) : "--") +
                   "</td><td><a href=\"/Luck28/detail?Luck28Id=" + std::to_string(bet.issue) +
                   "\">详情</a></td></tr>\n";
        }
        return out + "</table>\n</body></html>";
    }

    std::string m_code;
    Layout m_layout;
    FakeGame m_game;
    // The cookie name under which sessions are kept.
    FakeSessions m_sessions{"ttz_session"};
    FakeSite m_site;  // last: its server stops first, before the members it serves
};

}  // namespace brennix::test
