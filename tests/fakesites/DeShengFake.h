#pragma once
// A fake 得胜 site playing one of its "28" games: login with captcha, member page, coin page
// (each request moves the draw clock 8 seconds), result pages of 20 draws, the savepress
// form and the bet record.

#include "fakesites/FakeGame.h"
#include "fakesites/FakeSession.h"
#include "fakesites/FakeSite.h"

#include <string>
#include <vector>

namespace brennix::test {

class DeShengFake {
  public:
    explicit DeShengFake(std::string gameCode, int draws = 60)
        : m_code(std::move(gameCode)), m_game(28, draws) {
        auto& s = m_site.server();
        s.Get("/vcode.php", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00", 13), "image/gif");
        });
        s.Post("/slogin.php", [this](const httplib::Request& req, httplib::Response& res) {
            const FormFields form(req.body);
            if (req.get_param_value("act") == "login" &&
                form.value("username") == account.account &&
                form.value("pass") == account.password && form.value("vcode") == account.captcha) {
                m_sessions.open(res);
                FakeSite::sendGbk(res, "{\"code\":\"ok\",\"msg\":\"登录成功\"}");
            } else {
                FakeSite::sendGbk(res, "{\"code\":\"err\",\"msg\":\"验证码或密码错误\"}");
            }
        });
        s.Get("/default.php", [this](const httplib::Request& req, httplib::Response& res) {
            FakeSite::sendGbk(res, m_sessions.loggedIn(req) ? memberPage() : loginPage());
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
            ReceivedBet bet = readPressForm(form, 0, 28);
            long long sum = 0;
            for (long long stake : bet.stakes) sum += stake;
            bet.accepted = form.value("act") == "savepress" && form.value("gtype") == m_code &&
                           bet.items.size() == 28 && readWhole(bet.total) == sum &&
                           m_game.placeBet(readWhole(bet.issue), bet.stakes);
            {
                std::lock_guard lock(m_mutex);
                m_bets.push_back(bet);
            }
            FakeSite::sendGbk(res, bet.accepted ? "{\"status\":1,\"msg\":\"投注成功\"}"
                                                : "{\"status\":0,\"msg\":\"投注失败\"}");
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
        return "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\">\r\n<html><head>"
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />"
               "<title>" +
               title +
               " - 得胜28</title>"
               "<link href=\"css/style.css\" rel=\"stylesheet\" type=\"text/css\" />"
               "<style>.kjnshow{color:#c00;font-weight:bold}</style></head>\r\n<body>"
               "<div class=\"top\"><a href=\"default.php\">会员中心</a> | "
               "<a href=\"game.php\">游戏大厅</a></div>\r\n";
    }
    static std::string loginPage() {
        return head("登录") +
               "<form action=\"slogin.php?act=login\" method=\"post\"><input name=\"username\" />"
               "<input type=\"password\" name=\"pass\" /><img src=\"vcode.php\" />"
               "<input name=\"vcode\" /></form></body></html>";
    }
    std::string memberPage() const {
        return head("会员中心") +
               "<div class=\"userinfo\"><p>欢迎您，<b>得胜玩家</b></p>"
               "<p>ID:<b>" +
               account.userId + "</b></p><p>等级：<b>VIP2</b></p></div></body></html>";
    }
    std::string coinPage() const {
        return head("游戏大厅") + "<div class=\"userbar\">我的金币：<span class=\"coin\">" +
               grouped(m_game.balance()) +
               "</span> <a href=\"bank.php\">存取</a></div><ul class=\"games\">"
               "<li><a href=\"sgame.php?act=" +
               m_code + "\">进入游戏</a></li></ul></body></html>";
    }
    std::string resultPage(int n) const {
        std::string page =
            head("开奖记录") + "<script type=\"text/javascript\">var kjSec = '" +
            std::to_string(m_game.secondsLeft()) + "';var gtype = '" + m_code +
            "';</script>\r\n"
            "<table class=\"kjlist\" cellpadding=\"0\" cellspacing=\"1\">"
            "<tr><th>期号</th><th>开奖时间</th><th>开奖结果</th><th>操作</th></tr>\r\n";
        if (n == 1)  // the open round: no result yet
            page += "<tr class='open'><td>" + std::to_string(m_game.nextIssue()) +
                    "</td><td>--</td><td>开奖中</td><td><a "
                    "href='sgamepress.php'>投注</a></td></tr>\r\n";
        for (const FakeDraw& d : pageRows(m_game.draws(), n, 20)) {
            const std::string issue = std::to_string(d.issue);
            page += "<tr><td>" + issue +
                    "</td><td>05-12 10:21</td><td>"
                    "<span class='kjnshow'>" +
                    std::to_string(d.d1) +
                    "</span><span class='kjnshow'>+</span>"
                    "<span class='kjnshow'>" +
                    std::to_string(d.d2) +
                    "</span><span class='kjnshow'>+</span>"
                    "<span class='kjnshow'>" +
                    std::to_string(d.d3) + "</span>=<b>" + std::to_string(d.result) +
                    "</b></td><td><a href='sgamedetail.php?no=" + issue + "' class='scur_" + issue +
                    "'>详情</a></td></tr>\r\n";
        }
        return page + "</table><div class=\"pages\">第" + std::to_string(n) +
               "页</div></body></html>";
    }
    std::string recordPage() const {
        std::string page = head("投注记录") +
                           "<table class=\"record\"><tr><th>期号</th><th>投注</th><th>获得</th>"
                           "<th>明细</th></tr>\r\n";
        auto bets = m_game.bets();
        for (auto it = bets.rbegin(); it != bets.rend(); ++it) {
            const std::string issue = std::to_string(it->issue);
            page += "<tr><td>" + issue + "</td><td class='please'><span>" + grouped(it->total) +
                    "</span></td><td class='please'><span>" + grouped(it->won) +
                    "</span></td><td><a href='sgamerecorddetail.php?act=" + m_code +
                    "&no=" + issue + "' target='_blank'>" + (it->settled ? "已开奖" : "未开奖") +
                    "</a></td></tr>\r\n";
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
