/*
 * Serves a fake of a betting site over HTTP so that client code can log in, poll results, place
 * bets and read records against strict checks. The constructor fixes the issue that page times
 * count from, then `routes` registers one handler per page on the site's server. Each page handler
 * except the captcha image and login page first checks the session, then builds its page from the
 * FakeGame's current state in the Plain or Varied markup. Bet posts are validated field by field
 * against the open round before the stake table goes to FakeGame. The atomic switches can be
 * flipped by a test while the server thread reads them.
 */
#pragma once
// PC蛋蛋 as a fake, as strict as the site: the captcha bound to the session that fetched
// it; the ASP.NET login form with its hidden values, taken only with the image button's
// click point (Login_Submit.x/.y); the result page "/play/pgl.aspx" (GET as UTF-8 with
// balance, open round and countdown; POST as GBK result pages, only with the site's page
// state, else an error page); rounds named by a round id of their own, not the issue; the
// bet page of the open round with its withdraw count and the bet form, taken only for the
// open round and issue with the round's time (CTIME) and the withdraw count the pages show
// now; the bet record and the odds page. Every GET of the result page by a logged-in user
// moves the game's clock 8 seconds on. Its pages come in the layout it was made with.

#include "fakesites/FakeGame.h"
#include "fakesites/FakeKit.h"
#include "fakesites/FakeLayout.h"
#include "fakesites/FakeSite.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace brennix::test {

class PcDanDanFake {
  public:
    // Page times step by this, whatever interval the fake's clock uses, so five draws on the pages
    // may be one minute of the clock.
    static constexpr int kShownInterval = 300;  // the pages show a draw every five minutes
    static constexpr const char* kPageState = "/wEPDwUKMTY1NDU2MTA1Mg9k+Zx/9Q==";
    static constexpr const char* kGenerator = "C2EE9ABB";
    // Example: issue 123 becomes round id "2900123"; the odds route subtracts it again.
    static constexpr long long kRoundIdBase = 2900000;  // round id = issue + this

    // `interval`: seconds of the fake's clock between draws.
    explicit PcDanDanFake(Layout layout = Layout::Plain, int draws = 60, int interval = 60)
        : m_layout(layout), m_game(28, draws, interval) {
        // drawTime counts from this issue, so it must be set before any page is built; later draws
        // do not move the times of earlier issues.
        m_newestAtStart = m_game.newest().issue;
        routes();
    }

    FakeSite& site() { return m_site; }
    FakeGame& game() { return m_game; }
    const FakeAccount& account() const { return m_account; }
    FakeSessions& sessions() { return m_sessions; }
    // With false, polls of the result page no longer advance the game, so a test drives the clock
    // itself.
    void setTickOnPoll(bool on) { m_tickOnPoll = on; }
    void setWithdrawCountShown(bool on) { m_withdrawShown = on; }
    // The withdraw count the pages show from now on (a form with the old one is refused).
    void setWithdrawCount(int count) { m_withdraw = count; }
    // Decimal text, compared verbatim with the form's Head2$WithdrawCount in placeBet.
    std::string withdrawCount() const { return std::to_string(m_withdraw.load()); }
    // The record's cells as the site writes them on some pages: the value right after the
    // tag (`"#FFFFFF">1,974<`) rather than after a space.
    void setTightRecordCells(bool on) { m_tightCells = on; }
    // Ends the session, as a site does when the user logs in elsewhere.
    void endSession() { m_sessions.endAll(); }
    // The round id the pages give the round of `issue`.
    static std::string roundIdOf(long long issue) { return std::to_string(issue + kRoundIdBase); }
    // The time of the round of `issue` as a bet form sends it, in `year`: "2017-01-01+00%3A03".
    std::string roundTimeField(long long issue, int year) const {
        // drawTime gives "MM-DD HH:MM"; the pieces are the date, the hour and the minute. The
        // space becomes '+' and the colon "%3A", as URL form encoding writes them. Example: "01-01
        // 00:03" in 2017 gives "2017-01-01+00%3A03".
        const std::string shown = drawTime(issue);
        return std::to_string(year) + "-" + shown.substr(0, 5) + "+" + shown.substr(6, 2) + "%3A" +
               shown.substr(9, 2);
    }

    // The odds the odds page shows for result `k` of the round of `issue`.
    static std::string oddsText(long long issue, int k) {
        // Example: issue 100 and k = 2 give 102, divisible by 3, so the odds are 1.1 times the
        // reference; k = 3 gives 0.9 times.
        const bool above = (issue + k) % 3 == 0;
        char text[32];
        // Two decimals, so a reference of 10 shows as "11.00" or "9.00".
        std::snprintf(text, sizeof text, "%.2f", referenceOdds(k) * (above ? 1.1 : 0.9));
        return text;
    }

    // "MM-DD HH:MM" of an issue: the first newest draw fell on 2016-12-31 23:58.
    std::string drawTime(long long issue) const {
        using namespace std::chrono;
        // The year literal and calendar types are C++20 chrono.
        const auto start = sys_days{2016y / 12 / 31} + hours{23} + minutes{58};
        // Example: the issue after m_newestAtStart lies 300 s later, at 2017-01-01 00:03. Older
        // issues go back in time before the start.
        const auto at = start + seconds{(issue - m_newestAtStart) * kShownInterval};
        // floor keeps the day right for times before midnight; m_newestAtStart itself shows "12-31
        // 23:58".
        const auto day = floor<days>(at);
        const year_month_day date{day};
        const hh_mm_ss clock{at - day};
        char text[32];
        // The year is left out; roundTimeField and roundTimeMatches add it back.
        std::snprintf(text, sizeof text, "%02u-%02u %02d:%02d", static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                      static_cast<int>(clock.minutes().count()));
        return text;
    }

  private:
    bool loggedIn(const httplib::Request& req) const { return m_sessions.loggedIn(req); }
    bool varied() const { return m_layout == Layout::Varied; }

    // Handlers run on the server thread and read members through `this`. Each one that needs a
    // login sends the logged-out page and returns before touching the game.
    void routes() {
        auto& server = m_site.server();
        server.Get("/VerifyCode_Login.aspx",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       // The captcha is tied to the session of the request that fetched the image,
                       // so a login post must come from that same session.
                       m_sessions.newCaptcha(req, res);
                       // The length is passed because the bytes contain zeros, which would
                       // otherwise end the string early.
                       res.set_content(std::string("GIF89a\x01\x00\x01\x00", 10), "image/gif");
                   });
        server.Get("/nologin.aspx", [this](const httplib::Request&, httplib::Response& res) {
            FakeSite::sendGbk(res, loginPage(""));
        });
        server.Post("/nologin.aspx", [this](const httplib::Request& req, httplib::Response& res) {
            FormFields form(req.body);
            // Every check must pass: captcha, both hidden page values, a click point inside the
            // button, user name and password.
            const bool captcha = m_sessions.captchaMatches(req, form.value("txt_VerifyCode"));
            if (captcha && form.value("__VIEWSTATE") == kPageState &&
                form.value("__VIEWSTATEGENERATOR") == kGenerator && clickedButton(form) &&
                form.value("txt_UserName") == m_account.account &&
                form.value("txt_PWD") == m_account.password) {
                // Only a full match opens a session; the reply is a script redirect to the result
                // page, not an HTTP redirect.
                m_sessions.open(res);
                FakeSite::sendGbk(res, "<script>location.href='/play/pgl.aspx';</script>");
            } else {
                FakeSite::sendGbk(res, loginPage("<script>alert('用户名或密码错误');</script>"));
            }
        });
        server.Get("/play/pgl.aspx", [this](const httplib::Request& req, httplib::Response& res) {
            if (!loggedIn(req)) return loggedOut(res);
            // The tick happens before the page is built, so the balance, countdown and rows shown
            // already include the 8 seconds.
            if (m_tickOnPoll) m_game.advance(8);
            // This page alone goes out as UTF-8; the others go through sendGbk.
            res.set_content(livePage(), "text/html; charset=utf-8");
        });
        server.Post("/play/pgl.aspx", [this](const httplib::Request& req, httplib::Response& res) {
            if (!loggedIn(req)) return loggedOut(res);
            const FormFields form(req.body);
            // The view state is checked before the page index is read, so a post without it gets
            // the error page and no rows.
            if (form.value("__VIEWSTATE") != kPageState) return stateError(res);
            FakeSite::sendGbk(res, resultPage(readInt(form.value("CurrentPageIndex"))));
        });
        server.Get("/play/pg28Insert.aspx", [this](const httplib::Request& req,
                                                   httplib::Response& res) {
            if (!loggedIn(req)) return loggedOut(res);
            // Only the open round's id is accepted; a drawn or future round gets an alert and a
            // script back to the result page.
            if (req.get_param_value("LID") != roundIdOf(m_game.nextIssue()))
                return FakeSite::sendGbk(res,
                                         "<html><script>alert('该期不存在或已截止');"
                                         "location.href='pgl.aspx';</script></html>");
            std::string page =
                "<html><body><form name=\"form1\" method=\"post\" action=\"pg28InsertDo.aspx\">\n";
            // The Varied layout opens a differently written form with an extra hidden Head2$Id
            // field.
            if (varied())
                page =
                    "<html><body>\n<form id='f' action='pg28InsertDo.aspx'>\n<input "
                    "type=\"hidden\" "
                    "name=\"Head2$Id\" value=\"9\" />\n";
            // The two layouts write the same withdraw input with its attributes in a different
            // order; with the count hidden, neither writes it.
            if (m_withdrawShown && varied())
                page +=
                    "<input name='Head2$WithdrawCount' type='hidden' id=\"Head2_WithdrawCount\" "
                    "value=\"" +
                    withdrawCount() + "\" />\n";
            else if (m_withdrawShown)
                page +=
                    "<input type=\"hidden\" name=\"Head2$WithdrawCount\" "
                    "id=\"Head2_WithdrawCount\" value=\"" +
                    withdrawCount() + "\" />\n";
            // The heading names the open issue, which the bet form must echo in `_issue`.
            page += "<div class=\"title\">第" + std::to_string(m_game.nextIssue()) +
                    "期 投注</div></form></body></html>";
            FakeSite::sendGbk(res, page);
        });
        server.Post("/play/pg28InsertDo.aspx", [this](const httplib::Request& req,
                                                      httplib::Response& res) {
            if (!loggedIn(req)) return loggedOut(res);
            // The bet only counts if every check in placeBet and the game's own placeBet pass.
            const std::string message = placeBet(FormFields(req.body)) ? "投注成功" : "投注失败";
            // In the Varied reply the first `msg=` sits inside a script comment; the real message
            // follows it.
            if (varied())
                return res.set_content("<html><script>\n// msg='none'\nvar msg=\"" + message +
                                           "\";\nalert(msg);\n</script></html>",
                                       "text/html; charset=utf-8");
            res.set_content("<html><script type=\"text/javascript\">var msg=\"" + message +
                                "\";alert(msg);</script></html>",
                            "text/html; charset=utf-8");
        });
        server.Get("/play/pgMy28.aspx",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       if (!loggedIn(req)) return loggedOut(res);
                       FakeSite::sendGbk(res, recordPage());
                   });
        server.Get("/play/pgMy28Detail.aspx",
                   [this](const httplib::Request& req, httplib::Response& res) {
                       if (!loggedIn(req)) return loggedOut(res);
                       // The round id is turned back into an issue; oddsPage refuses issues
                       // outside the known range.
                       const long long issue = readWhole(req.get_param_value("LID")) - kRoundIdBase;
                       FakeSite::sendGbk(res, oddsPage(issue));
                   });
    }

    // The odds of a round: every third result above the reference odds, the others below,
    // moving with the round. A round id the site never gave shows no odds.
    std::string oddsPage(long long issue) const {
        std::string page =
            "<html><head><title>PC蛋蛋28 赔率</title></head><body>\n<table class=\"odds\">\n"
            "<tr><th>号码</th><th>赔率</th></tr>\n";
        // Valid issues run from the oldest kept draw up to and including the open round.
        if (issue > m_game.nextIssue() || issue < m_game.draws().back().issue)
            return page + "</table><p>该期不存在</p></body></html>";
        // One row per result 0 to 27, each with its own odds.
        for (int k = 0; k < 28; ++k)
            page += "<tr><td><img src=\"/images/number_" + std::to_string(k) +
                    ".gif\" /></td><td>" + oddsText(issue, k) + "</td></tr>\n";
        return page + "</table></body></html>";
    }

    // Uses a script that redirects the top frame plus a login link, not an HTTP status.
    static void loggedOut(httplib::Response& res) {
        FakeSite::sendGbk(res,
                          "<html><script>top.location.href='/nologin.aspx';</script>"
                          "<body>请先<a href=\"/nologin.aspx\">登录</a></body></html>");
    }

    // Both layouts carry the page state, generator and withdraw count the login post or later
    // forms check. The Varied one also adds a hidden lang field.
    std::string loginPage(const std::string& alert) const {
        if (varied())
            return "<html><head><meta name=\"lang\" content=\"zh-cn\"><title>登录</title></head>"
                   "<body>" +
                   alert +
                   "\r\n<form id=\"form1\" action=\"nologin.aspx\" method=\"post\" "
                   "name=\"form1\">\r\n"
                   "<input type=hidden name=lang value=zh-cn>\r\n<div class='aspNetHidden'>\r\n"
                   "<input id=\"__VIEWSTATE\" type=\"hidden\" value=\"" +
                   std::string(kPageState) +
                   "\" name=\"__VIEWSTATE\" />\r\n<input id=\"__VIEWSTATEGENERATOR\" "
                   "type=\"hidden\" "
                   "value=\"" +
                   kGenerator +
                   "\" name=\"__VIEWSTATEGENERATOR\" />\r\n<input id=\"Head2_WithdrawCount\" "
                   "type=\"hidden\" value=\"" +
                   withdrawCount() +
                   "\" name=\"Head2$WithdrawCount\" />\r\n</div>\r\n<p>用户名 <input "
                   "name='txt_UserName'></p><p>密码 <input type='password' name='txt_PWD'></p>"
                   "\r\n<input type='image' name='Login_Submit' src='images/login.gif'>\r\n"
                   "</form></body></html>";
        return std::string("<html><head><title>PC蛋蛋 - 登录</title></head><body>") + alert +
               "<form name=\"form1\" method=\"post\" action=\"nologin.aspx\" id=\"form1\">\n"
               "<input type=\"hidden\" name=\"__VIEWSTATE\" id=\"__VIEWSTATE\" value=\"" +
               kPageState +
               "\" />\n<input type=\"hidden\" name=\"__VIEWSTATEGENERATOR\" "
               "id=\"__VIEWSTATEGENERATOR\" value=\"" +
               kGenerator +
               "\" />\n<input type=\"hidden\" name=\"Head2$WithdrawCount\" "
               "id=\"Head2_WithdrawCount\" value=\"" +
               withdrawCount() +
               "\" />\n<table><tr><td>用户名：</td><td><input name=\"txt_UserName\" type=\"text\" "
               "id=\"txt_UserName\" value=\"\" /></td></tr>\n<tr><td>密码：</td><td><input "
               "name=\"txt_PWD\" type=\"password\" id=\"txt_PWD\" /></td></tr>\n<tr><td>验证码："
               "</td><td><input name=\"txt_VerifyCode\" type=\"text\" /><img "
               "src=\"VerifyCode_Login.aspx\" /></td></tr></table>\n<input type=\"image\" "
               "name=\"Login_Submit\" src=\"images/login.gif\" width=\"75\" height=\"36\" "
               "/>\n</form></body></html>";
    }

    // A drawn row. The issue cell's ">" stands exactly 219 GBK bytes before the result link.
    std::string drawnRow(const FakeDraw& d) const {
        // Both layouts keep the same 219-byte distance but fill it differently.
        if (varied()) return variedDrawnRow(d);
        const std::string issue = std::to_string(d.issue), sum = std::to_string(d.result);
        std::string between = ">" + issue + "</td>\n<td bgcolor=\"#FFFFFF\">" + drawTime(d.issue) +
                              "</td>\n<td class=\"c2\"><img src=\"/images/pc28/s" + sum +
                              ".gif\" alt=\"" + sum + "\" />已开奖</td>\n";
        const std::string link = "<td class=\"c3\"><a href=\"javascript:";
        // Lengths are counted in GBK bytes, the encoding sendGbk sends, not in UTF-8 bytes of the
        // source string.
        const std::size_t used = gbkLength(between) + gbkLength(link);
        // Without this check the unsigned subtraction below would wrap when the content is longer
        // than the gap.
        if (used > 219) throw std::logic_error("PC蛋蛋 fake row too long");
        // Spaces fill the rest; e.g. 180 bytes used gives 39 spaces.
        between += std::string(219 - used, ' ');
        return "<tr class=\"tr_" + issue + "\">\n<td bgcolor=\"#FFFaC7\"" + between + link +
               "chkResult('" + std::to_string(d.d1) + " + " + std::to_string(d.d2) + " + " +
               std::to_string(d.d3) + " = " + sum +
               "')\">查看</a></td>\n<td><a href=\"javascript:chkwin('1', '" + roundIdOf(d.issue) +
               "')\">已结束</a></td></tr>\n";
    }

    // The same row in other markup: the time cell's attribute in single quotes, the filler up
    // to the result link in line ends and tabs, the digits written without spaces.
    std::string variedDrawnRow(const FakeDraw& d) const {
        const std::string issue = std::to_string(d.issue), sum = std::to_string(d.result);
        std::string between = ">" + issue + "</td>\r\n\t<td bgcolor='#FFFFFF'>" +
                              drawTime(d.issue) + "</td>\r\n\t<td><em class='sum'>" + sum +
                              "</em></td>\r\n";
        const std::string link = "\t<td><a title='查看' href=\"javascript:";
        const std::size_t used = gbkLength(between) + gbkLength(link);
        if (used > 219) throw std::logic_error("PC蛋蛋 fake row too long");
        // Filler of tabs with every eighth character a newline; 10 filler bytes give seven tabs, a
        // newline and two tabs.
        for (std::size_t i = 0; used + i < 219; ++i) between += i % 8 == 7 ? '\n' : '\t';
        return "<tr id='r" + issue + "'>\r\n\t<td bgcolor=\"#FFFaC7\"" + between + link +
               "chkResult('" + std::to_string(d.d1) + "+" + std::to_string(d.d2) + "+" +
               std::to_string(d.d3) + "=" + sum +
               "')\">看</a></td>\r\n\t<td><a href='javascript:chkwin(1)'>"
               "结束</a></td>\r\n</tr>\r\n";
    }

    // A round without a result; the open one carries the bet link with its round id.
    std::string openRow(long long issue, bool open) const {
        const std::string text = std::to_string(issue);
        std::string row =
            "<tr class=\"tr_" + text + "\">\n<td bgcolor=\"#FFFaC7\">" + text +
            "</td>\n<td bgcolor=\"#FFFFFF\">" + drawTime(issue) + "</td>\n<td class=\"c2\">" +
            (open ? "投注中" : "未开始") +
            "</td>\n<td class=\"c3\"><a href=\"javascript:chkResult('', '-1')\">-</a></td>\n";
        // Only the open round gets a bet cell with its round id; the round not yet started has
        // none.
        if (open)
            row +=
                "<td><a href=\"javascript:chkwin('0', '" + roundIdOf(issue) + "')\">投注</a></td>";
        return row + "</tr>\n";
    }

    std::string rows(int page) const {
        // The newest draw is at the front, so the round after it is open and the one after that
        // not started.
        const auto draws = m_game.draws();
        std::string out;
        // Only page 1 starts with the not-started and open rows.
        if (page == 1) {
            out += openRow(draws.front().issue + 2, false);
            out += openRow(draws.front().issue + 1, true);
        }
        // Twenty drawn rows per page: page 2 starts at index 20. A page of 0 or below is clamped
        // to index 0 but gets no open rows.
        const std::size_t first = static_cast<std::size_t>(std::max(page - 1, 0)) * 20;
        for (std::size_t i = first; i < draws.size() && i < first + 20; ++i)
            out += drawnRow(draws[i]);
        return out;
    }

    std::string table(int page) const {
        // The Varied table brings its own chkResult script and a thead/tbody, while Plain uses the
        // tb_result table.
        if (varied())
            return "<script>function chkResult(v) { return v; }</script>\r\n<div "
                   "class='res'><table "
                   "class='t'>\r\n<thead><tr><th>期</th><th>时间</th><th>和</th><th></th><th></th>"
                   "</tr></thead>\r\n<tbody>\r\n" +
                   rows(page) + "</tbody></table></div>\r\n";
        return "<table id=\"tb_result\" cellspacing=\"1\">\n<tr class=\"head\"><th>期号</th>"
               "<th>开奖时间</th><th>开奖结果</th><th>详情</th><th>投注</th></tr>\n" +
               rows(page) + "</table>\n";
    }

    std::string livePage() const {
        // In both layouts the first GetRTime call has a fixed argument; the game's countdown is in
        // the second call.
        if (varied())
            return "<html><head><meta charset=\"utf-8\"><title>PC蛋蛋28</title></head><body>\r\n"
                   "<div class='user'><span class='egg'>0</span> <a "
                   "href=\"/user/info.aspx?USERID=" +
                   m_account.userId + "\">" + m_account.userId + "</a> 金蛋：<b id='egg'>" +
                   grouped(m_game.balance()) +
                   "</b></div>\r\n<script>\r\nvar t = GetRTime(999);\r\nsetInterval('ShowRTime()',"
                   "1000);\r\nGetRTime(" +
                   std::to_string(m_game.secondsLeft()) + ");\r\n</script>\r\n" + table(1) +
                   "</body></html>";
        return "<html><head><meta charset=\"utf-8\"><title>PC蛋蛋28</title></head><body>\n"
               "<div class=\"user\">欢迎您：<a href=\"/user/info.aspx?USERID=" +
               m_account.userId + "\">" + m_account.userId + "</a> 金蛋:<span class=\"egg\">" +
               grouped(m_game.balance()) +
               "</span></div>\n<script type=\"text/javascript\">var t = GetRTime(0);\n"
               "window.setInterval(\"ShowRTime()\",1000);\nGetRTime(" +
               std::to_string(m_game.secondsLeft()) + ");</script>\n" + table(1) + "</body></html>";
    }

    std::string resultPage(int page) const {
        // The wrapper is the same in both layouts; only the table inside follows the layout. It
        // repeats the page state so another page can be posted.
        return "<html><head><title>PC蛋蛋28 开奖结果</title></head><body>\n<form method=\"post\" "
               "action=\"pgl.aspx\">\n<input type=\"hidden\" name=\"__VIEWSTATE\" "
               "id=\"__VIEWSTATE\" "
               "value=\"" +
               std::string(kPageState) + "\" />\n" + table(page) + "<div class=\"pager\">第" +
               std::to_string(page) + "页</div></form></body></html>";
    }

    // The image button sends the point clicked on it.
    static bool clickedButton(const FormFields& form) {
        // Accepts one to three digits below `size`. "74" is accepted for x, "75" is not, and "-1"
        // or "" fails the digit or empty check. The length cap keeps stoi from overflowing.
        auto within = [&form](const char* name, int size) {
            const std::string text = form.value(name);
            if (text.empty() || text.size() > 3) return false;
            for (char c : text)
                if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            return std::stoi(text) < size;
        };
        // The limits are the button's width and height from the login form.
        return within("Login_Submit.x", 75) && within("Login_Submit.y", 36);
    }

    // The ASP.NET answer to a post without the page's state.
    static void stateError(httplib::Response& res) {
        // A 500 status together with an ASP.NET style error page, sent as GBK.
        res.status = 500;
        FakeSite::sendGbk(res,
                          "<html><head><title>视图状态无效。</title></head><body><h1>“/”应用程序"
                          "中的服务器错误。</h1><h2><i>视图状态无效。</i></h2></body></html>");
    }

    // CTIME: the open round's time in some year, "YYYY-MM-DD HH:MM" once decoded.
    bool roundTimeMatches(const std::string& sent) const {
        // Example: for the open round at "01-01 00:03" the decoded field must be "YYYY-01-01
        // 00:03", 16 characters. The suffix compared is "-01-01 00:03".
        const std::string shown = "-" + drawTime(m_game.nextIssue());
        if (sent.size() != 4 + shown.size() || sent.substr(4) != shown) return false;
        // Any four digits pass as the year; only the date and time must match the open round.
        for (std::size_t i = 0; i < 4; ++i)
            if (!std::isdigit(static_cast<unsigned char>(sent[i]))) return false;
        return true;
    }

    bool placeBet(const FormFields& form) {
        const long long next = m_game.nextIssue();
        // Amounts beyond the 28th are ignored; fewer than 28 refuse the bet.
        const auto amounts = splitText(form.value("ALLSMONEY"), ",");
        if (amounts.size() < 28 || form.value("LID") != roundIdOf(next) ||
            form.value("_issue") != std::to_string(next) ||
            !roundTimeMatches(form.value("CTIME")) ||
            form.value("Head2$WithdrawCount") != withdrawCount())
            return false;
        Stakes stakes{};
        long long total = 0;
        int marked = 0;
        for (std::size_t n = 0; n < 28; ++n) {
            stakes[n] = readWhole(amounts[n]);
            total += stakes[n];
            // Counts the results with a nonzero stake, to be checked against the ticked
            // checkboxes.
            marked += stakes[n] != 0;
        }
        // The sum may be written grouped, "1,500" reads as 1500. There must be exactly one
        // checkboxd field for each nonzero stake, e.g. stakes of 500 and 1000 need SMONEYSUM 1500
        // and two checkboxd.
        if (readWhole(replaceAll(form.value("SMONEYSUM"), ",", "")) != total ||
            form.count("checkboxd") != marked)
            return false;
        // The game gets the final say, for example on balance or round state.
        return m_game.placeBet(next, stakes);
    }

    std::string variedRecordPage() const {
        // With tight cells the value follows the tag's '>' directly, otherwise after one space.
        const std::string gap = m_tightCells ? "" : " ";
        // A summary table with a fixed #FFFFFF cell comes before the bets, so a reader must look
        // inside the myBets table.
        std::string page =
            "<html><body><div class='wrap'>\r\n<table class='sum'><tr><td "
            "bgcolor=\"#FFFFFF\"> 99,999</td><td>合计</td></tr></table>\r\n"
            "<table id='myBets' class='tb'>\r\n<tr><th>期</th><th>时间</th><th>状态"
            "</th><th>投</th><th>得</th></tr>\r\n";
        // Settled bets show 已开奖, open ones 等待; the status is also the 1 or 0 in chkStatus.
        for (const FakeBet& bet : m_game.recordRows())
            page += "<tr class='r'><td bgcolor='#FFFaC7'>" + gap + std::to_string(bet.issue) +
                    "</td><td class='t'>" + drawTime(bet.issue) +
                    "</td><td><a href='javascript:chkStatus(\"" + (bet.settled ? "1" : "0") +
                    "\")'>" + (bet.settled ? "已开奖" : "等待") +
                    "</a></td><td bgcolor='#FFFFFF'>" + gap + grouped(bet.total) + "</td><td>" +
                    grouped(bet.won) + "</td></tr>\r\n";
        // The footer counts the rows the game returns.
        return page + "<tr><td colspan='5'>共" + std::to_string(m_game.recordRows().size()) +
               "条</td></tr></table></div></body></html>";
    }

    std::string recordPage() const {
        // Plain writes the pending status as 等待开奖 and has no summary table.
        if (varied()) return variedRecordPage();
        std::string page =
            "<html><body><table class=\"mylist\">\n<tr><th>期号</th><th>时间</th>"
            "<th>状态</th><th>投注</th><th>获得</th></tr>\n";
        for (const FakeBet& bet : m_game.recordRows()) {
            const std::string gap = m_tightCells ? "" : " ";
            page += "<tr><td bgcolor=\"#FFFaC7\">" + gap + std::to_string(bet.issue) + "</td><td>" +
                    drawTime(bet.issue) + "</td><td><a href=\"javascript:chkStatus('" +
                    (bet.settled ? "1" : "0") + "')\">" + (bet.settled ? "已开奖" : "等待开奖") +
                    "</a></td><td bgcolor=\"#FFFFFF\">" + gap + grouped(bet.total) + "</td><td>" +
                    grouped(bet.won) + "</td></tr>\n";
        }
        return page + "</table></body></html>";
    }

    Layout m_layout;
    FakeGame m_game;
    FakeAccount m_account;
    // The cookie name handed to the session store.
    FakeSessions m_sessions{"ASP.NET_SessionId"};
    // Starts at 3; pages, login form and bet check all read it through withdrawCount.
    std::atomic<int> m_withdraw{3};
    long long m_newestAtStart = 0;
    // Atomics because a test can change these while the server thread builds pages.
    std::atomic<bool> m_tickOnPoll{true};
    std::atomic<bool> m_withdrawShown{true};
    std::atomic<bool> m_tightCells{false};
    FakeSite m_site;  // last: its server thread stops before the members it uses go
};

}  // namespace brennix::test
