#pragma once
// PC蛋蛋 as a fake: the ASP.NET login form with its hidden values, the result page
// "/play/pgl.aspx" (GET as UTF-8 with balance, open round and countdown; POST as GBK
// result pages), the bet page and form, and the bet record. Every GET of the result page
// by a logged-in user moves the game's clock 8 seconds on.

#include "fakesites/FakeForm.h"
#include "fakesites/FakeGame.h"
#include "fakesites/FakeSite.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

namespace brennix::test {

class PcDanDanFake {
  public:
    static constexpr int kShownInterval = 300;  // the pages show a draw every five minutes
    static constexpr const char* kPageState = "/wEPDwUKMTY1NDU2MTA1Mg9k+Zx/9Q==";
    static constexpr const char* kGenerator = "C2EE9ABB";
    static constexpr const char* kWithdraw = "3";

    // `interval`: seconds of the fake's clock between draws.
    explicit PcDanDanFake(int draws = 60, int interval = 60)
        : m_game(28, draws, interval), m_session(newSessionToken(m_site.port())) {
        m_newestAtStart = m_game.newest().issue;
        routes();
    }

    FakeSite& site() { return m_site; }
    FakeGame& game() { return m_game; }
    const FakeAccount& account() const { return m_account; }
    void setTickOnPoll(bool on) { m_tickOnPoll = on; }
    void setWithdrawCountShown(bool on) { m_withdrawShown = on; }
    // The record's cells as the site writes them on some pages: the value right after the
    // tag (`"#FFFFFF">1,974<`) rather than after a space.
    void setTightRecordCells(bool on) { m_tightCells = on; }
    // Ends the session, as a site does when the user logs in elsewhere.
    void endSession() {
        std::lock_guard lock(m_mutex);
        m_session = newSessionToken(m_site.port());
    }

    // "MM-DD HH:MM" of an issue: the first newest draw fell on 2016-12-31 23:58.
    // The odds the odds page shows for result `k` of `round`.
    static std::string oddsText(long long round, int k) {
        const bool above = (round + k) % 3 == 0;
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", referenceOdds(k) * (above ? 1.1 : 0.9));
        return text;
    }

    std::string drawTime(long long issue) const {
        using namespace std::chrono;
        const auto start = sys_days{2016y / 12 / 31} + hours{23} + minutes{58};
        const auto at = start + seconds{(issue - m_newestAtStart) * kShownInterval};
        const auto day = floor<days>(at);
        const year_month_day date{day};
        const hh_mm_ss clock{at - day};
        char text[32];
        std::snprintf(text, sizeof text, "%02u-%02u %02d:%02d", static_cast<unsigned>(date.month()),
                      static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
                      static_cast<int>(clock.minutes().count()));
        return text;
    }

  private:
    std::string session() const {
        std::lock_guard lock(m_mutex);
        return m_session;
    }
    bool loggedIn(const httplib::Request& req) const {
        return hasCookie(req, "ASP.NET_SessionId", session());
    }

    void routes() {
        auto& server = m_site.server();
        server.Get("/VerifyCode_Login.aspx", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("GIF89a\x01\x00\x01\x00", 10), "image/gif");
        });
        server.Get("/nologin.aspx", [this](const httplib::Request&, httplib::Response& res) {
            FakeSite::sendGbk(res, loginPage(""));
        });
        server.Post("/nologin.aspx", [this](const httplib::Request& req, httplib::Response& res) {
            FormFields form(req.body);
            if (form.value("__VIEWSTATE") == kPageState &&
                form.value("__VIEWSTATEGENERATOR") == kGenerator &&
                form.value("txt_UserName") == m_account.account &&
                form.value("txt_PWD") == m_account.password &&
                form.value("txt_VerifyCode") == m_account.captcha) {
                setCookie(res, "ASP.NET_SessionId", session());
                FakeSite::sendGbk(res, "<script>location.href='/play/pgl.aspx';</script>");
            } else {
                FakeSite::sendGbk(res, loginPage("<script>alert('用户名或密码错误');</script>"));
            }
        });
        server.Get("/play/pgl.aspx", [this](const httplib::Request& req, httplib::Response& res) {
            if (!loggedIn(req)) return loggedOut(res);
            if (m_tickOnPoll) m_game.advance(8);
            res.set_content(livePage(), "text/html; charset=utf-8");
        });
        server.Post("/play/pgl.aspx", [this](const httplib::Request& req, httplib::Response& res) {
            if (!loggedIn(req)) return loggedOut(res);
            FakeSite::sendGbk(res,
                              resultPage(readInt(FormFields(req.body).value("CurrentPageIndex"))));
        });
        server.Get("/play/pg28Insert.aspx", [this](const httplib::Request& req,
                                                   httplib::Response& res) {
            if (!loggedIn(req)) return loggedOut(res);
            std::string page =
                "<html><body><form name=\"form1\" method=\"post\" action=\"pg28InsertDo.aspx\">\n";
            if (m_withdrawShown)
                page +=
                    "<input type=\"hidden\" name=\"Head2$WithdrawCount\" "
                    "id=\"Head2_WithdrawCount\" value=\"" +
                    std::string(kWithdraw) + "\" />\n";
            page += "<div class=\"title\">第" + req.get_param_value("LID") +
                    "期 投注</div></form></body></html>";
            FakeSite::sendGbk(res, page);
        });
        server.Post("/play/pg28InsertDo.aspx", [this](const httplib::Request& req,
                                                      httplib::Response& res) {
            if (!loggedIn(req)) return loggedOut(res);
            const std::string message = placeBet(FormFields(req.body)) ? "投注成功" : "投注失败";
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
                       FakeSite::sendGbk(res, oddsPage(readWhole(req.get_param_value("LID"))));
                   });
    }

    // The odds of an open round: every third result above the reference odds, the others
    // below, moving with the round.
    std::string oddsPage(long long round) const {
        std::string page =
            "<html><head><title>PC蛋蛋28 赔率</title></head><body>\n<table class=\"odds\">\n"
            "<tr><th>号码</th><th>赔率</th></tr>\n";
        for (int k = 0; k < 28; ++k)
            page += "<tr><td><img src=\"/images/number_" + std::to_string(k) +
                    ".gif\" /></td><td>" + oddsText(round, k) + "</td></tr>\n";
        return page + "</table></body></html>";
    }

    static void loggedOut(httplib::Response& res) {
        FakeSite::sendGbk(res,
                          "<html><script>top.location.href='/nologin.aspx';</script>"
                          "<body>请先<a href=\"/nologin.aspx\">登录</a></body></html>");
    }

    std::string loginPage(const std::string& alert) const {
        return std::string("<html><head><title>PC蛋蛋 - 登录</title></head><body>") + alert +
               "<form name=\"form1\" method=\"post\" action=\"nologin.aspx\" id=\"form1\">\n"
               "<input type=\"hidden\" name=\"__VIEWSTATE\" id=\"__VIEWSTATE\" value=\"" +
               kPageState +
               "\" />\n<input type=\"hidden\" name=\"__VIEWSTATEGENERATOR\" "
               "id=\"__VIEWSTATEGENERATOR\" value=\"" +
               kGenerator +
               "\" />\n<input type=\"hidden\" name=\"Head2$WithdrawCount\" "
               "id=\"Head2_WithdrawCount\" value=\"" +
               kWithdraw +
               "\" />\n<table><tr><td>用户名：</td><td><input name=\"txt_UserName\" type=\"text\" "
               "id=\"txt_UserName\" value=\"\" /></td></tr>\n<tr><td>密码：</td><td><input "
               "name=\"txt_PWD\" type=\"password\" id=\"txt_PWD\" /></td></tr>\n<tr><td>验证码："
               "</td><td><input name=\"txt_VerifyCode\" type=\"text\" /><img "
               "src=\"VerifyCode_Login.aspx\" /></td></tr></table>\n<input type=\"image\" "
               "name=\"Login_Submit\" src=\"images/login.gif\" />\n</form></body></html>";
    }

    // A drawn row. The issue cell's ">" stands exactly 219 GBK bytes before the result link.
    std::string drawnRow(const FakeDraw& d) const {
        const std::string issue = std::to_string(d.issue), sum = std::to_string(d.result);
        std::string between = ">" + issue + "</td>\n<td bgcolor=\"#FFFFFF\">" + drawTime(d.issue) +
                              "</td>\n<td class=\"c2\"><img src=\"/images/pc28/s" + sum +
                              ".gif\" alt=\"" + sum + "\" />已开奖</td>\n";
        const std::string link = "<td class=\"c3\"><a href=\"javascript:";
        const std::size_t used = gbkLength(between) + gbkLength(link);
        if (used > 219) throw std::logic_error("PC蛋蛋 fake row too long");
        between += std::string(219 - used, ' ');
        return "<tr class=\"tr_" + issue + "\">\n<td bgcolor=\"#FFFaC7\"" + between + link +
               "chkResult('" + std::to_string(d.d1) + " + " + std::to_string(d.d2) + " + " +
               std::to_string(d.d3) + " = " + sum +
               "')\">查看</a></td>\n<td><a href=\"javascript:chkwin('1', '" + issue +
               "')\">已结束</a></td></tr>\n";
    }

    // A round without a result; the open one carries the bet link with its round id.
    std::string openRow(long long issue, bool open) const {
        const std::string text = std::to_string(issue);
        std::string row =
            "<tr class=\"tr_" + text + "\">\n<td bgcolor=\"#FFFaC7\">" + text +
            "</td>\n<td bgcolor=\"#FFFFFF\">" + drawTime(issue) + "</td>\n<td class=\"c2\">" +
            (open ? "投注中" : "未开始") +
            "</td>\n<td class=\"c3\"><a href=\"javascript:chkResult('', '-1')\">-</a></td>\n";
        if (open) row += "<td><a href=\"javascript:chkwin('0', '" + text + "')\">投注</a></td>";
        return row + "</tr>\n";
    }

    std::string rows(int page) const {
        const auto draws = m_game.draws();
        std::string out;
        if (page == 1) {
            out += openRow(draws.front().issue + 2, false);
            out += openRow(draws.front().issue + 1, true);
        }
        const std::size_t first = static_cast<std::size_t>(std::max(page - 1, 0)) * 20;
        for (std::size_t i = first; i < draws.size() && i < first + 20; ++i)
            out += drawnRow(draws[i]);
        return out;
    }

    std::string table(int page) const {
        return "<table id=\"tb_result\" cellspacing=\"1\">\n<tr class=\"head\"><th>期号</th>"
               "<th>开奖时间</th><th>开奖结果</th><th>详情</th><th>投注</th></tr>\n" +
               rows(page) + "</table>\n";
    }

    std::string livePage() const {
        return "<html><head><meta charset=\"utf-8\"><title>PC蛋蛋28</title></head><body>\n"
               "<div class=\"user\">欢迎您：<a href=\"/user/info.aspx?USERID=" +
               m_account.userId + "\">" + m_account.userId + "</a> 金蛋:<span class=\"egg\">" +
               grouped(m_game.balance()) +
               "</span></div>\n<script type=\"text/javascript\">var t = GetRTime(0);\n"
               "window.setInterval(\"ShowRTime()\",1000);\nGetRTime(" +
               std::to_string(m_game.secondsLeft()) + ");</script>\n" + table(1) + "</body></html>";
    }

    std::string resultPage(int page) const {
        return "<html><head><title>PC蛋蛋28 开奖结果</title></head><body>\n<form method=\"post\" "
               "action=\"pgl.aspx\">\n" +
               table(page) + "<div class=\"pager\">第" + std::to_string(page) +
               "页</div></form></body></html>";
    }

    bool placeBet(const FormFields& form) {
        const long long next = m_game.nextIssue();
        const auto amounts = splitText(form.value("ALLSMONEY"), ",");
        if (amounts.size() < 28 || form.value("LID") != std::to_string(next) ||
            form.value("_issue") != std::to_string(next))
            return false;
        Stakes stakes{};
        long long total = 0;
        int marked = 0;
        for (std::size_t n = 0; n < 28; ++n) {
            stakes[n] = readWhole(amounts[n]);
            total += stakes[n];
            marked += stakes[n] != 0;
        }
        if (readWhole(replaceAll(form.value("SMONEYSUM"), ",", "")) != total ||
            form.count("checkboxd") != marked)
            return false;
        return m_game.placeBet(next, stakes);
    }

    std::string recordPage() const {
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

    FakeSite m_site;
    FakeGame m_game;
    FakeAccount m_account;
    mutable std::mutex m_mutex;
    std::string m_session;
    long long m_newestAtStart = 0;
    std::atomic<bool> m_tickOnPoll{true};
    std::atomic<bool> m_withdrawShown{true};
    std::atomic<bool> m_tightCells{false};
};

}  // namespace brennix::test
