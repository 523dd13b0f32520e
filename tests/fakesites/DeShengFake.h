/*
 * Supplies the site-specific pieces that SGameFake<DeShengSGame> plugs into the shared platform:
 * the home path, the captcha bytes and type, the login and bet answers, and page builders that
 * read an SGameState. All members are static, so the type holds no state; every page reads the
 * state passed in. Each builder checks the state's layout, then either returns the plain markup or
 * builds the varied markup, and every page starts from the same head shell.
 */
#pragma once
// A fake 得胜 site playing one of its "28" games on the "sgame" platform (SGameFake.h):
// login with captcha answered in JSON, member page, coin page, result pages and the bet
// record in 得胜's markup, in either layout.

#include "fakesites/SGameFake.h"

#include <string>
#include <string_view>

namespace brennix::test {

class DeShengSGame {
  public:
    static constexpr const char* kHomePath = "/default.php";
    // The explicit length keeps the embedded zero bytes, which a plain C string would cut off.
    static constexpr std::string_view kCaptcha{"GIF89a\x01\x00\x01\x00\x80\x00\x00", 13};
    static constexpr const char* kCaptchaType = "image/gif";

    // Every game code maps to variant 28.
    static int variantOf(const std::string&) { return 28; }
    // Uses wholeTotalAddsUp, where the other platform site uses typedTotalAddsUp.
    static bool totalAddsUp(const ReceivedBet& bet) { return wholeTotalAddsUp(bet); }
    // Both layouts answer in JSON. The varied one reorders the keys, adds a url on success and
    // uses code "fail" instead of "err".
    static std::string loginAnswer(bool known, Layout layout) {
        if (layout == Layout::Varied)
            return known ? "{\"msg\":\"登录成功\",\"url\":\"default.php\",\"code\":\"ok\"}"
                         : "{\"msg\":\"验证码错误\",\"code\":\"fail\"}";
        return known ? "{\"code\":\"ok\",\"msg\":\"登录成功\"}"
                     : "{\"code\":\"err\",\"msg\":\"验证码或密码错误\"}";
    }
    static std::string betAnswer(bool accepted) {
        return accepted ? "{\"status\":1,\"msg\":\"投注成功\"}"
                        : "{\"status\":0,\"msg\":\"投注失败\"}";
    }

    // The form posts username, pass and vcode to slogin.php?act=login, with the captcha image
    // loaded from vcode.php.
    static std::string loginPage() {
        return head("登录") +
               "<form action=\"slogin.php?act=login\" method=\"post\"><input name=\"username\" />"
               "<input type=\"password\" name=\"pass\" /><img src=\"vcode.php\" />"
               "<input name=\"vcode\" /></form></body></html>";
    }
    // The user ID sits alone in a bold element in both layouts; the varied layout uses a list with
    // CRLF line ends.
    static std::string homePage(const SGameState& s) {
        if (s.varied())
            return head("会员中心") +
                   "<ul class='member'>\r\n  <li>昵称：<b>得胜玩家</b></li>\r\n  <li>会员ID:<b>" +
                   s.account.userId +
                   "</b></li>\r\n  <li>等级：<b>VIP2</b></li>\r\n</ul></body></html>";
        return head("会员中心") +
               "<div class=\"userinfo\"><p>欢迎您，<b>得胜玩家</b></p>"
               "<p>ID:<b>" +
               s.account.userId + "</b></p><p>等级：<b>VIP2</b></p></div></body></html>";
    }
    static std::string coinPage(const SGameState& s) {
        // The varied page puts a coin-class span holding 0 before the balance, so taking the first
        // coin element gives 0, not the balance.
        if (s.varied())
            return head("游戏大厅") +
                   "<p>今日：<span class='coin'>0</span></p>\r\n<p>金币 <em "
                   "title='金币' class=\"coin\">" +
                   grouped(s.game.balance()) + "</em></p>\r\n</body></html>";
        return head("游戏大厅") + "<div class=\"userbar\">我的金币：<span class=\"coin\">" +
               grouped(s.game.balance()) +
               "</span> <a href=\"bank.php\">存取</a></div><ul class=\"games\">"
               "<li><a href=\"sgame.php?act=" +
               s.code + "\">进入游戏</a></li></ul></body></html>";
    }
    static std::string resultPage(const SGameState& s, int n) {
        if (s.varied()) return variedResultPage(s, n);
        // The countdown is the quoted kjSec value, and the game code is also written into the
        // script.
        std::string page =
            head("开奖记录") + "<script type=\"text/javascript\">var kjSec = '" +
            std::to_string(s.game.secondsLeft()) + "';var gtype = '" + s.code +
            "';</script>\r\n"
            "<table class=\"kjlist\" cellpadding=\"0\" cellspacing=\"1\">"
            "<tr><th>期号</th><th>开奖时间</th><th>开奖结果</th><th>操作</th></tr>\r\n";
        if (n == 1)  // the open round: no result yet
            page += "<tr class='open'><td>" + std::to_string(s.game.nextIssue()) +
                    "</td><td>--</td><td>开奖中</td><td><a "
                    "href='sgamepress.php'>投注</a></td></tr>\r\n";
        // Twenty draw rows per page, chosen by pageRows.
        for (const FakeDraw& d : pageRows(s.game.draws(), n, 20)) {
            const std::string issue = std::to_string(d.issue);
            // The issue appears three times in a row: the first cell, the detail link's no=
            // parameter, and its scur_ class.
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
        // The plain result page gives the page number in a trailing pages div.
        return page + "</table><div class=\"pages\">第" + std::to_string(n) +
               "页</div></body></html>";
    }
    // Settled bets are told apart only by the link text, since the won amount is printed even for
    // unsettled bets.
    static std::string recordPage(const SGameState& s) {
        if (s.varied()) return variedRecordPage(s);
        std::string page = head("投注记录") +
                           "<table class=\"record\"><tr><th>期号</th><th>投注</th><th>获得</th>"
                           "<th>明细</th></tr>\r\n";
        for (const FakeBet& bet : s.game.recordRows()) {
            const std::string issue = std::to_string(bet.issue);
            page += "<tr><td>" + issue + "</td><td class='please'><span>" + grouped(bet.total) +
                    "</span></td><td class='please'><span>" + grouped(bet.won) +
                    "</span></td><td><a href='sgamerecorddetail.php?act=" + s.code +
                    "&no=" + issue + "' target='_blank'>" + (bet.settled ? "已开奖" : "未开奖") +
                    "</a></td></tr>\r\n";
        }
        return page + "</table></body></html>";
    }

  private:
    // The digits in cells of their own class, a legend and a script that name the class
    // before the rows, the issue in the detail link's class.
    static std::string variedResultPage(const SGameState& s, int n) {
        // A script comment holds kjSec='0' before the real assignment, so the first kjSec match in
        // the text gives 0.
        std::string page = head("开奖记录") +
                           "<style>em.kjnshow{color:red}</style>\r\n<script>\r\n  // kjSec='0' "
                           "until loaded\r\n  var kjSec = '" +
                           std::to_string(s.game.secondsLeft()) +
                           "';\r\n</script>\r\n<div class='lst'>\r\n";
        if (n == 1)
            page += "  <div class='row now'><b>" + std::to_string(s.game.nextIssue()) +
                    "</b> <a href=\"sgamepress.php\">投注</a></div>\r\n";
        for (const FakeDraw& d : pageRows(s.game.draws(), n, 20)) {
            const std::string issue = std::to_string(d.issue);
            // The "+" signs are wrapped in the same kjnshow cell as the numbers, so the cells go
            // number, plus, number, plus, number.
            auto cell = [](const std::string& text) {
                return "<em class='kjnshow'>" + text + "</em>";
            };
            // The result after "=" sits in a strong element, not in a kjnshow cell.
            page += "  <div class='row'>\r\n    <b>" + issue + "</b>\r\n    " +
                    cell(std::to_string(d.d1)) + cell("+") + cell(std::to_string(d.d2)) +
                    cell("+") + cell(std::to_string(d.d3)) + " = <strong>" +
                    std::to_string(d.result) + "</strong>\r\n    <a class='scur_" + issue +
                    "' href=\"sgamedetail.php?no=" + issue + "\">详情</a>\r\n  </div>\r\n";
        }
        return page + "</div>\r\n<p class='pg'>第 " + std::to_string(n) + " 页</p></body></html>";
    }

    // A summary cell in double quotes before the rows, the amounts in their cells, the
    // detail link last, a footer after the rows.
    static std::string variedRecordPage(const SGameState& s) {
        // The summary holds a please-class span with the text 合计 before any row, so the first such
        // span is not an amount.
        std::string page =
            head("投注记录") +
            "<div class=\"sum\"><span class=\"please\"><span>合计</span></span></div>\r\n"
            "<div id='rec'>\r\n";
        for (const FakeBet& bet : s.game.recordRows()) {
            const std::string issue = std::to_string(bet.issue);
            page += "<dl class='item'>\r\n  <dt>第" + issue +
                    "期</dt>\r\n  <dd class='please'><span>" + grouped(bet.total) +
                    "</span></dd>\r\n  <dd class='please'><span>" + grouped(bet.won) +
                    "</span></dd>\r\n  <dd><a target='_blank' "
                    "href='sgamerecorddetail.php?act=" +
                    s.code + "&no=" + issue + "'>" + (bet.settled ? "已开奖" : "未开奖") +
                    "</a></dd>\r\n</dl>\r\n";
        }
        // The footer count is the number of record rows.
        return page + "</div>\r\n<div class='foot'>共" +
               std::to_string(s.game.recordRows().size()) + "条记录</div></body></html>";
    }

    // The style rule names kjnshow inside the head, so a plain search for that class name matches
    // before any draw row.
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
};

using DeShengFake = SGameFake<DeShengSGame>;

}  // namespace brennix::test
