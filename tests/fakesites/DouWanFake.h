/*
 * Supplies the site-specific pieces that SGameFake<DouWanSGame> plugs into the shared platform.
 * All members are static and read only the SGameState passed in. Page builders branch first on the
 * layout and then, for results and records, on whether the game is variant 10 or 28. Variant 10
 * rows carry only the result; variant 28 rows carry the three numbers. In the varied layout the
 * variant 28 result row has no sum at all.
 */
#pragma once
// A fake 豆玩 site on the "sgame" platform (SGameFake.h) playing one game: a "28" game, or
// the "10" game for GameCode "15". The login answers a script either way (the home page
// tells); home page, coin page, result pages and the bet record are in 豆玩's markup, in
// either layout.

#include "fakesites/SGameFake.h"

#include <string>
#include <string_view>

namespace brennix::test {

class DouWanSGame {
  public:
    static constexpr const char* kHomePath = "/index.php";
    // The explicit length of 16 keeps the embedded zero bytes.
    static constexpr std::string_view kCaptcha{"\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16};
    static constexpr const char* kCaptchaType = "image/png";

    // Only code "15" gives variant 10; every other code gives 28.
    static int variantOf(const std::string& code) { return code == "15" ? 10 : 28; }
    // The "10" game's form sends the boxes as typed.
    static bool totalAddsUp(const ReceivedBet& bet) { return typedTotalAddsUp(bet); }
    // The layout is ignored. Success is a bare redirect with no message, so the reply alone says
    // nothing beyond not showing the failure alert.
    static std::string loginAnswer(bool known, Layout) {
        return known ? "<script>location.href='index.php';</script>"
                     : "<script>alert('验证码不正确！');history.back();</script>";
    }
    static std::string betAnswer(bool accepted) {
        return accepted ? "{\"status\":1,\"msg\":\"下注成功\"}"
                        : "{\"status\":0,\"msg\":\"下注失败\"}";
    }

    // Unlike the other platform site, this form has no captcha input; the image reloads with a
    // random query when clicked.
    static std::string loginPage() {
        return head("登录") +
               "<form id=\"lf\" action=\"slogin.php?act=login\" method=\"post\">"
               "<input name=\"username\" /><input type=\"password\" name=\"pass\" />"
               "<img src=\"vcode.php\" onclick=\"this.src='vcode.php?'+Math.random()\" />"
               "</form></body></html>";
    }
    // The user ID is the text in parentheses after the name. The varied layout adds a space before
    // "(", and the head's nav link already contains parentheses before it.
    static std::string homePage(const SGameState& s) {
        if (s.varied())
            return head("首页") +
                   "<p class='notice'>客服(9:00-21:00)</p>\r\n<div class='user'>\r\n  <a "
                   "class='name' title='资料' href=\"/user/datum.php?tab=1\">豆玩玩家 (" +
                   s.account.userId + ")</a>\r\n</div></body></html>";
        return head("首页") +
               "<div class=\"user\"><a href=\"user/datum.php\" title=\"个人资料\">"
               "豆玩玩家(" +
               s.account.userId +
               ")</a> <a href=\"slogin.php?act=logout\">退出</a></div>"
               "</body></html>";
    }
    static std::string coinPage(const SGameState& s) {
        // In the varied layout the first coin-class span holds text, not a number; the balance is
        // in the second one, with id m.
        if (s.varied())
            return head("游戏") +
                   "<span class='coin'>金豆</span>\r\n<p>余额 <span id='m' class=\"coin\">" +
                   grouped(s.game.balance()) + "</span></p></body></html>";
        return head("游戏") + "<div class=\"money\">金豆：<b class=\"coin\">" +
               grouped(s.game.balance()) + "</b></div></body></html>";
    }
    static std::string resultPage(const SGameState& s, int n) {
        if (s.varied()) return variedResultPage(s, n);
        std::string page = head("开奖") + "<script>var kjSec = '" +
                           std::to_string(s.game.secondsLeft()) +
                           "'; countdown(kjSec);</script>\r\n"
                           "<table class=\"list\"><tr><th>期号</th><th>时间</th><th>结果</th>"
                           "<th>状态</th></tr>\r\n";
        // The open round's row shows "?" as its result.
        if (n == 1)
            page += "<tr><td>" + std::to_string(s.game.nextIssue()) +
                    "</td><td>--</td><td>?</td><td><a href='sgamepress.php'>投注</a></td></tr>\r\n";
        for (const FakeDraw& d : pageRows(s.game.draws(), n, 20)) {
            const std::string issue = std::to_string(d.issue);
            std::string result;
            // Variant 10 shows only the result, in both the class name and the text. Variant 28
            // carries its three numbers in kj_ class names with empty elements and the sum in
            // bold. For example, numbers 3, 5, 9 give kj_3, kj_5, kj_9 and <b>17</b>.
            if (s.game.variant() == 10)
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
    static std::string recordPage(const SGameState& s) {
        if (s.varied()) return variedRecordPage(s);
        // The row class marks the variant: "regular" for 10, "hdeng" for 28.
        const char* rowClass = s.game.variant() == 10 ? "regular" : "hdeng";
        std::string page = head("投注记录") +
                           "<table class=\"record\"><tr><th>期号</th><th>投注</th><th>获得</th>"
                           "<th></th></tr>\r\n";
        for (const FakeBet& bet : s.game.recordRows()) {
            const std::string issue = std::to_string(bet.issue);
            // The won amount is printed whether or not the bet is settled, and the row has no
            // settled marker.
            page += "<tr class='" + std::string(rowClass) + "'><td>" + issue + "</td><td><span>" +
                    grouped(bet.total) + "</span></td><td><span>" + grouped(bet.won) +
                    "</span></td><td><a href='sgamerecorddetail.php?act=" + s.code +
                    "&no=" + issue + "'>明细</a></td></tr>\r\n";
        }
        return page + "</table></body></html>";
    }

  private:
    // Digits and result in other elements and quotes, the issue in a cell of its own.
    static std::string variedResultPage(const SGameState& s, int n) {
        // Unlike the plain page, the result only shows through classes and attributes.
        std::string page = head("开奖") + "<script>\r\n  var kjSec = '" +
                           std::to_string(s.game.secondsLeft()) +
                           "';\r\n</script>\r\n<ul class='draws'>\r\n";
        if (n == 1)
            page += "  <li class='now'>" + std::to_string(s.game.nextIssue()) +
                    " <a href=\"sgamepress.php\">投注</a></li>\r\n";
        for (const FakeDraw& d : pageRows(s.game.draws(), n, 20)) {
            const std::string issue = std::to_string(d.issue);
            std::string result;
            // Variant 10 puts the result in an empty element's class and title. Variant 28 gives
            // only the three kj_ spans with no sum, so a reader must add them.
            if (s.game.variant() == 10)
                result = "<b><em class='regular" + std::to_string(d.result) + "' title=\"" +
                         std::to_string(d.result) + "\"></em></b>";
            else
                result = "<span class='kj_" + std::to_string(d.d1) +
                         "'></span> + <span class='kj_" + std::to_string(d.d2) +
                         "'></span> + <span class='kj_" + std::to_string(d.d3) + "'></span>";
            // The issue is in its own italic element, and the state element is a u tag marked 已开
            // instead of 已开奖.
            page += "  <li>\r\n    <i>" + issue + "</i>\r\n    " + result +
                    "\r\n    <u class='state_" + issue + "'>已开</u>\r\n  </li>\r\n";
        }
        return page + "</ul>\r\n<p>本页 " + std::to_string(n) + "</p></body></html>";
    }

    // A span before the rows, each row in a list item whose class is the row marker, the
    // amounts in spans, the detail link last, a footer after the rows.
    static std::string variedRecordPage(const SGameState& s) {
        const bool ten = s.game.variant() == 10;
        // The 说明 paragraph puts a text span before the rows, so the first span on the page is not
        // an amount.
        std::string page =
            head("投注记录") + "<p>说明：<span>盈亏以开奖为准</span></p>\r\n<ol id='bets'>\r\n";
        for (const FakeBet& bet : s.game.recordRows()) {
            const std::string issue = std::to_string(bet.issue);
            // Variant 10 rows use single-quoted classes "regular row". Variant 28 rows use a
            // double-quoted "hdeng" with an extra data attribute.
            page += std::string("  <li ") +
                    (ten ? "class='regular row'" : "class=\"hdeng\" data-x='1'") + ">\r\n    <b>" +
                    issue + "</b> <span>" + grouped(bet.total) + "</span> / <span>" +
                    grouped(bet.won) +
                    "</span>\r\n    <a href='sgamerecorddetail.php?act=" + s.code + "&no=" + issue +
                    "'>明细</a>\r\n  </li>\r\n";
        }
        // The footer count is the number of record rows, inside a span.
        return page + "</ol>\r\n<div class='foot'><span>共" +
               std::to_string(s.game.recordRows().size()) + "条</span></div></body></html>";
    }

    // The nav link 帮助(新手必看) puts a parenthesised text into every page before any content.
    static std::string head(const std::string& title) {
        return "<!DOCTYPE html>\r\n<html><head><meta charset=\"gbk\" /><title>" + title +
               "_豆玩28</title><script src=\"js/jquery.min.js\"></script></head>\r\n<body>"
               "<div id=\"nav\"><a href=\"index.php\">首页</a><a href=\"game.php\">游戏</a>"
               "<a href=\"help.php\">帮助(新手必看)</a></div>\r\n";
    }
};

using DouWanFake = SGameFake<DouWanSGame>;

}  // namespace brennix::test
