#pragma once
// A fake 豆玩 site playing one game: a "28" game, or the "10" game for GameCode "15".
// Login with captcha (the answer is a script either way; the home page tells), coin page
// (each request moves the draw clock 8 seconds), result pages of 20 draws, the savepress
// form and the bet record.

#include "fakesites/FakeGame.h"
#include "fakesites/FakeSession.h"
#include "fakesites/FakeSite.h"

#include <string>
#include <vector>

namespace brennix::test {

class DouWanFake {
  public:
    explicit DouWanFake(std::string gameCode, int draws = 60)
        : m_code(std::move(gameCode)), m_game(m_code == "15" ? 10 : 28, draws) {
        auto& s = m_site.server();
        s.Get("/vcode.php", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "image/png");
        });
        s.Post("/slogin.php", [this](const httplib::Request& req, httplib::Response& res) {
            const FormFields form(req.body);
            if (req.get_param_value("act") == "login" &&
                form.value("username") == account.account &&
                form.value("pass") == account.password && form.value("vcode") == account.captcha) {
                m_sessions.open(res);
                FakeSite::sendGbk(res, "<script>location.href='index.php';</script>");
            } else {
                FakeSite::sendGbk(res, "<script>alert('验证码不正确！');history.back();</script>");
            }
        });
        s.Get("/index.php", [this](const httplib::Request& req, httplib::Response& res) {
            FakeSite::sendGbk(res, m_sessions.loggedIn(req) ? homePage() : loginPage());
        });
        s.Get("/game.php", [this](const httplib::Request& req, httplib::Response& res) {
            m_game.advance(8);
            FakeSite::sendGbk(res, m_sessions.loggedIn(req) ? coinPage() : loginPage());
        });
        s.Get("/sgame.php", [this](const httplib::Request& req, httplib::Response& res) {
            if (!m_sessions.loggedIn(req)) return FakeSite::sendGbk(res, loginPage());
            int page = req.has_param("page") ? readInt(req.get_param_value("page")) : 1;
            FakeSite::sendGbk(res, resultPage(page));
        });
        s.Post("/sgameservice.php", [this](const httplib::Request& req, httplib::Response& res) {
            if (!m_sessions.loggedIn(req))
                return FakeSite::sendGbk(res, "{\"status\":0,\"msg\":\"请先登录\"}");
            const FormFields form(req.body);
            const bool ten = m_game.variant() == 10;
            ReceivedBet bet = ten ? readPressForm(form, 1, 10) : readPressForm(form, 0, 28);
            double sum = 0;
            for (const auto& item : bet.items) sum += readNumber(item);
            bet.accepted = form.value("act") == "savepress" && form.value("gtype") == m_code &&
                           bet.items.size() == (ten ? 10u : 28u) && readNumber(bet.total) == sum &&
                           m_game.placeBet(readWhole(bet.issue), bet.stakes);
            {
                std::lock_guard lock(m_mutex);
                m_bets.push_back(bet);
            }
            FakeSite::sendGbk(res, bet.accepted ? "{\"status\":1,\"msg\":\"下注成功\"}"
                                                : "{\"status\":0,\"msg\":\"下注失败\"}");
        });
        s.Get("/sgamerecord.php", [this](const httplib::Request& req, httplib::Response& res) {
            FakeSite::sendGbk(res, m_sessions.loggedIn(req) ? recordPage() : loginPage());
        });
    }

    std::string host() const { return m_site.host(); }
    FakeSite& site() { return m_site; }
    FakeGame& game() { return m_game; }
    CookieSessions& sessions() { return m_sessions; }
    std::vector<ReceivedBet> bets() const {
        std::lock_guard lock(m_mutex);
        return m_bets;
    }

    FakeAccount account;

  private:
    static std::string head(const std::string& title) {
        return "<!DOCTYPE html>\r\n<html><head><meta charset=\"gbk\" /><title>" + title +
               "_豆玩28</title><script src=\"js/jquery.min.js\"></script></head>\r\n<body>"
               "<div id=\"nav\"><a href=\"index.php\">首页</a><a href=\"game.php\">游戏</a>"
               "<a href=\"help.php\">帮助(新手必看)</a></div>\r\n";
    }
    static std::string loginPage() {
        return head("登录") +
               "<form id=\"lf\" action=\"slogin.php?act=login\" method=\"post\">"
               "<input name=\"username\" /><input type=\"password\" name=\"pass\" />"
               "<img src=\"vcode.php\" onclick=\"this.src='vcode.php?'+Math.random()\" />"
               "</form></body></html>";
    }
    std::string homePage() const {
        return head("首页") +
               "<div class=\"user\"><a href=\"user/datum.php\" title=\"个人资料\">"
               "豆玩玩家(" +
               account.userId +
               ")</a> <a href=\"slogin.php?act=logout\">退出</a></div>"
               "</body></html>";
    }
    std::string coinPage() const {
        return head("游戏") + "<div class=\"money\">金豆：<b class=\"coin\">" +
               grouped(m_game.balance()) + "</b></div></body></html>";
    }
    std::string resultPage(int n) const {
        std::string page = head("开奖") + "<script>var kjSec = '" +
                           std::to_string(m_game.secondsLeft()) +
                           "'; countdown(kjSec);</script>\r\n"
                           "<table class=\"list\"><tr><th>期号</th><th>时间</th><th>结果</th>"
                           "<th>状态</th></tr>\r\n";
        if (n == 1)
            page += "<tr><td>" + std::to_string(m_game.nextIssue()) +
                    "</td><td>--</td><td>?</td><td><a href='sgamepress.php'>投注</a></td></tr>\r\n";
        for (const FakeDraw& d : pageRows(m_game.draws(), n, 20)) {
            const std::string issue = std::to_string(d.issue);
            std::string result;
            if (m_game.variant() == 10)
                result = "<em class='regular" + std::to_string(d.result) + "'>" +
                         std::to_string(d.result) + "</em>";
            else
                result = "<i class='kj_" + std::to_string(d.d1) + "'></i>+<i class='kj_" +
                         std::to_string(d.d2) + "'></i>+<i class='kj_" + std::to_string(d.d3) +
                         "'></i>=<b>" + std::to_string(d.result) + "</b>";
            page += "<tr><td>" + issue + "</td><td>10:21:30</td><td>" + result +
                    "</td><td><span class='state_" + issue + "'>已开奖</span></td></tr>\r\n";
        }
        return page + "</table></body></html>";
    }
    std::string recordPage() const {
        const char* rowClass = m_game.variant() == 10 ? "regular" : "hdeng";
        std::string page = head("投注记录") +
                           "<table class=\"record\"><tr><th>期号</th><th>投注</th><th>获得</th>"
                           "<th></th></tr>\r\n";
        auto bets = m_game.bets();
        for (auto it = bets.rbegin(); it != bets.rend(); ++it) {
            const std::string issue = std::to_string(it->issue);
            page += "<tr class='" + std::string(rowClass) + "'><td>" + issue + "</td><td><span>" +
                    grouped(it->total) + "</span></td><td><span>" + grouped(it->won) +
                    "</span></td><td><a href='sgamerecorddetail.php?act=" + m_code +
                    "&no=" + issue + "'>明细</a></td></tr>\r\n";
        }
        return page + "</table></body></html>";
    }

    std::string m_code;
    FakeGame m_game;
    CookieSessions m_sessions{"PHPSESSID"};
    mutable std::mutex m_mutex;
    std::vector<ReceivedBet> m_bets;
    FakeSite m_site;  // last: its server thread stops before the members it uses go
};

}  // namespace brennix::test
