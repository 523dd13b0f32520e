/*
 * Serves one draw game on a FakeSite: a captcha picture, a login that opens a cookie session, and,
 * with that session only, the index page, the betting form and the record list. Without the
 * session a page is the login page, or for a bet a status 0 answer. Each page is built from m_game
 * on each request, in the markup m_layout picks, and sent as GBK. A bet is read from its form,
 * checked against the query's issue and FakeGame::placeBet, then kept in m_bets whether taken or
 * not. Routes answer under both folders, but only the game code's own folder takes a bet.
 */
#pragma once
// A fake 聚享游 site playing "Luck28" (under /luck28) or "Speed28" (under /speed28). The
// index page is member line, balance (each "?p=1" request moves the draw clock 8
// seconds), countdown and result table of 20 draws in one; the betting form names its
// fields after the game; the record list shows the bets newest first. Either layout.

#include "fakesites/FakeGame.h"
#include "fakesites/FakeKit.h"
#include "fakesites/FakeLayout.h"
#include "fakesites/FakeSite.h"

#include <string>
#include <vector>

namespace brennix::test {

class JuXiangYouFake {
  public:
    // The code names the form fields and image paths and picks the folder: "Speed28" serves
    // /speed28, any other code /luck28.
    explicit JuXiangYouFake(std::string gameCode, Layout layout = Layout::Plain, int draws = 60)
        : m_code(std::move(gameCode)), m_layout(layout), m_game(28, draws) {
        auto& s = m_site.server();
        s.Get("/authCode.php", [this](const httplib::Request& req, httplib::Response& res) {
            m_sessions.newCaptcha(req, res);
            // The length 10 is given because the bytes hold a NUL, where a constructor from a C
            // string would stop.
            res.set_content(std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10), "image/jpeg");
        });
        s.Post("/login.php", [this](const httplib::Request& req, httplib::Response& res) {
            const FormFields form(req.body);
            // A wrong captcha, a wrong "act", account or password all get the same status 0
            // answer, with the captcha message.
            const bool captcha = m_sessions.captchaMatches(req, form.value("tbUserCode"));
            if (captcha && req.get_param_value("act") == "loginDo" &&
                form.value("tbUserAccount") == m_account.account &&
                form.value("tbUserPwd") == m_account.password) {
                // Reached through an "old." host, the session serves the domain after it, as
                // the site's cookie serves its old and game hosts.
                const std::string host = req.get_header_value("Host");
                // Host "old.example:8080" gives old 0 and find(':') 11, so substr(4, 7) yields
                // "example". With no port find returns npos, the count wraps to a huge value and
                // substr takes the rest of the host.
                const std::size_t old = host.find("old.");
                m_sessions.open(res, old == std::string::npos
                                         ? std::string()
                                         : host.substr(old + 4, host.find(':') - old - 4));
                FakeSite::sendGbk(res, "{\"status\":1,\"url\":\"/luck28/index.php\"}");
            } else {
                FakeSite::sendGbk(res, "{\"status\":0,\"msg\":\"验证码错误\"}");
            }
        });
        // The site takes "/luck28//index.php" as "/luck28/index.php".
        s.Get(R"(/(luck28|speed28)/+index\.php)",
              [this](const httplib::Request& req, httplib::Response& res) {
                  // No "p" means page 1; any other value is read by readInt.
                  const int page = req.has_param("p") ? readInt(req.get_param_value("p")) : 1;
                  // Only the exact text "1" moves the clock, so an index fetched without "p"
                  // leaves the draw where it is.
                  if (req.get_param_value("p") == "1") m_game.advance(8);
                  FakeSite::sendGbk(res, m_sessions.loggedIn(req) ? indexPage(page) : loginPage());
              });
        s.Post(R"(/(luck28|speed28)/betting\.php)",
               [this](const httplib::Request& req, httplib::Response& res) {
                   // Without a session the bet is neither read nor recorded.
                   if (!m_sessions.loggedIn(req))
                       return FakeSite::sendGbk(res, "{\"status\":0,\"msg\":\"请重新登录\"}");
                   ReceivedBet bet = readBetForm(FormFields(req.body));
                   // The issue is taken from the query "a", the value the index page's betting
                   // link carries.
                   bet.issue = req.get_param_value("a");
                   // The route also matches the other game's folder; such a post is read and
                   // recorded but refused, as is one placeBet turns down.
                   bet.accepted = bet.accepted && req.path == folder() + "/betting.php" &&
                                  m_game.placeBet(readWhole(bet.issue), bet.stakes);
                   // Every bet read back is recorded, refused ones too, with accepted false.
                   m_bets.add(bet);
                   FakeSite::sendGbk(res, bet.accepted ? "{\"status\":1,\"msg\":\"投注成功\"}"
                                                       : "{\"status\":0,\"msg\":\"投注失败\"}");
               });
        s.Get(R"(/(luck28|speed28)/my\.php)",
              [this](const httplib::Request& req, httplib::Response& res) {
                  FakeSite::sendGbk(res, m_sessions.loggedIn(req) ? recordPage() : loginPage());
              });
    }

    std::string host() const { return m_site.host(); }
    FakeSite& site() { return m_site; }
    FakeGame& game() { return m_game; }
    FakeSessions& sessions() { return m_sessions; }
    const FakeAccount& account() const { return m_account; }
    std::vector<ReceivedBet> bets() const { return m_bets.all(); }
    std::string folder() const { return m_code == "Speed28" ? "/speed28" : "/luck28"; }

  private:
    // The 28 values of "tb<code>Value[]" in order; "tb<code>Chk[n]" marks each filled one.
    ReceivedBet readBetForm(const FormFields& form) const {
        ReceivedBet bet;
        std::vector<int> checked;
        // For code "Luck28" the fields are "tbLuck28Value[]" and "tbLuck28Chk[n]".
        const std::string value = "tb" + m_code + "Value[]", check = "tb" + m_code + "Chk[";
        for (const auto& [name, text] : form.items()) {
            if (name == value) bet.items.push_back(text);
            // rfind at 0 tests for the prefix; the text after "[" goes to readInt.
            if (name.rfind(check, 0) == 0 && text == "on")
                checked.push_back(readInt(name.substr(check.size())));
        }
        // A non-empty geetest_challenge or any count of values other than 28 refuses the bet
        // before its stakes are read.
        bet.accepted = form.value("geetest_challenge").empty() && bet.items.size() == 28;
        if (!bet.accepted) return bet;
        std::vector<int> filled;
        for (std::size_t n = 0; n < 28; ++n) {
            bet.stakes[n] = readWhole(bet.items[n]);
            if (!bet.items[n].empty()) filled.push_back(static_cast<int>(n));
        }
        // Both lists must match in order: values filled at 3 and 10 need Chk[3] and Chk[10] marked
        // "on", in that order in the form, since filled is ascending; a mark on an empty value, or
        // a missing one, refuses the bet.
        bet.accepted = checked == filled;
        return bet;
    }

    static std::string head(const std::string& title) {
        return "<!DOCTYPE html>\r\n<html><head><meta http-equiv=\"Content-Type\" "
               "content=\"text/html; charset=gb2312\" /><title>" +
               title +
               " - 聚享游</title>"
               "<script type=\"text/javascript\" src=\"/js/timer.js\"></script></head>\r\n<body>";
    }
    static std::string loginPage() {
        // Served for every page asked without a session, so a reader sees it instead of the page
        // it wanted.
        return head("登录") +
               "<div class=\"login\"><a href=\"http://old.example/login.php\">"
               "请先登录</a></div></body></html>";
    }
    bool varied() const { return m_layout == Layout::Varied; }

    // The other game of the site, its newest draws in a box before the result table.
    std::string otherGameBox() const {
        // Drawn only in the varied index, ahead of the result table, where a reader that keeps to
        // the markers does not look.
        const std::string other = m_code == "Speed28" ? "Luck28" : "Speed28";
        const std::string folder = m_code == "Speed28" ? "/luck28" : "/speed28";
        std::string box = "<div class='side'><h3>" + other + "</h3><ul>\r\n";
        // The first three draws of m_game, shown with their digits in reverse order.
        for (const FakeDraw& d : pageRows(m_game.draws(), 1, 3)) {
            // The offset of 500000 keeps these issue numbers apart from the result table's own.
            const std::string issue = std::to_string(d.issue + 500000);
            box += "<li><img src='/img" + folder + "/num" + std::to_string(d.d3) +
                   ".gif'><img src='/img" + folder + "/num" + std::to_string(d.d2) +
                   ".gif'><img src='/img" + folder + "/num" + std::to_string(d.d1) +
                   ".gif'><a href=\"" + folder + "/list.php?a=" + issue + "\">" + issue +
                   "</a></li>\r\n";
        }
        return box + "</ul></div>\r\n";
    }

    std::string variedIndexPage(int n) const {
        const std::string f = folder(), lower = f.substr(1);
        // The balance sits in a <b> after an <i> of the same class, and the countdown text carries
        // no issue number.
        std::string page = head(m_code) + "<div class='top'><em>ID:" + m_account.userId +
                           "</em> <i class='udou-color'>U豆</i> <b class=\"udou-color\">" +
                           grouped(m_game.balance()) +
                           "</b></div>\r\n<p>距开奖 <b id='sec'></b><script>timeLimit(" +
                           std::to_string(m_game.secondsLeft()) + ");</script></p>\r\n" +
                           otherGameBox() +
                           "<table id='kj' class=\"list tablebox\" "
                           "cellspacing=0>\r\n<tr><th>期号</th><th>结果</th>"
                           "<th></th></tr>\r\n";
        // Only page 1 starts with the open draw, whose betting link carries the next issue in "a".
        if (n == 1)
            page += "<tr class='now'><td>" + std::to_string(m_game.nextIssue()) +
                    "</td><td>开奖中</td><td><a href='" + f +
                    "/betting.php?a=" + std::to_string(m_game.nextIssue()) +
                    "'>投注</a></td></tr>\r\n";
        // Twenty rows a page: page 2 shows draws 21 to 40 of m_game.draws().
        for (const FakeDraw& d : pageRows(m_game.draws(), n, 20)) {
            const std::string issue = std::to_string(d.issue);
            auto digit = [&](int v) {
                return "<img class='n' src='/img/" + lower + "/num" + std::to_string(v) + ".gif'>";
            };
            // A result above 13 gets the "_da" picture, an odd one "_dan": result 14 shows "_da"
            // and "_shuang".
            page += "<tr>\r\n  <td>" + issue + "</td>\r\n  <td>" + digit(d.d1) + " + " +
                    digit(d.d2) + " + " + digit(d.d3) + " = <img src='/" + m_code + "/NUMD" +
                    std::to_string(d.result) + ".gif'> <img src='/" + m_code + "/NumJ" +
                    (d.result > 13 ? "_da" : "_xiao") + ".gif'><img src='" + f + "/numq" +
                    (d.result % 2 ? "_dan" : "_shuang") +
                    ".gif'></td>\r\n  <td><a target='_blank' "
                    "href=\"" +
                    f + "/list.php?a=" + issue + "\">详情</a></td>\r\n</tr>\r\n";
        }
        // A second timeLimit definition after the rows is a decoy.
        return page + "</table>\r\n<script>function timeLimit(s){}</script></body></html>";
    }

    std::string indexPage(int n) const {
        if (varied()) return variedIndexPage(n);
        const std::string f = folder(), lower = f.substr(1);
        std::string page =
            head(m_code) + "<div class=\"header\"><ul class=\"nav\"><li><a href=\"" + f +
            "/numbertrend.php\">"
            "号码走势</a></li><li><a href=\"" +
            f +
            "/my.php\">我的投注</a></li></ul>"
            "<div class=\"userinfo\">ID:" +
            m_account.userId +
            "<span class=\"sep\">|</span>U豆："
            "<span class=\"udou-color\">" +
            grouped(m_game.balance()) +
            "</span></div></div>\r\n"
            "<div class=\"count\">距第" +
            std::to_string(m_game.nextIssue()) +
            "期开奖还有"
            "<b id=\"sec\"></b>秒<script type=\"text/javascript\">timeLimit(" +
            std::to_string(m_game.secondsLeft()) +
            ");</script></div>\r\n"
            "<table class=\"tablebox\" width=\"100%\" cellspacing=\"0\"><tr><th>期号</th>"
            "<th>开奖时间</th><th>开奖结果</th><th>形态</th><th>操作</th></tr>\r\n";
        // The same open-draw row as the varied page, in the plain markup, on page 1 only.
        if (n == 1)
            page += "<tr><td>" + std::to_string(m_game.nextIssue()) +
                    "</td><td>--</td>"
                    "<td colspan=\"2\">正在开奖</td><td><a href=\"" +
                    f + "/betting.php?a=" + std::to_string(m_game.nextIssue()) +
                    "\">投注</a></td></tr>\r\n";
        for (const FakeDraw& d : pageRows(m_game.draws(), n, 20)) {
            const std::string issue = std::to_string(d.issue);
            auto digit = [&](int v) {
                return "<img src=\"/img/" + lower + "/num" + std::to_string(v) + ".gif\" />";
            };
            // Every row shows the same draw time, "10:21".
            page += "<tr><td>" + issue + "</td><td>10:21</td><td>" + digit(d.d1) + "+" +
                    digit(d.d2) + "+" + digit(d.d3) + "=<img src=\"/" + m_code + "/numd" +
                    std::to_string(d.result) + ".gif\" /></td><td><img src=\"" + f + "/numj" +
                    (d.result > 13 ? "_da" : "_xiao") + ".gif\" /><img src=\"/" + lower + "/NUMQ" +
                    (d.result % 2 ? "_dan" : "_shuang") +
                    ".gif\" /></td><td>"
                    "<a href=\"" +
                    f + "/list.php?a=" + issue + "\">详情</a></td></tr>\r\n";
        }
        return page + "</table></body></html>";
    }
    std::string recordPage() const {
        // Decoy "a1" and "a4" cells come before the table, and its rows have no settled column, so
        // a reader that counts cells from each row's "a1" finds total and winnings in the same
        // places as in the plain layout.
        if (varied()) {
            std::string page = head("我的投注") +
                               "<div class=\"a1\">总投注</div><div class=\"a4\">9,999</div>\r\n"
                               "<table id='my' class=\"tablebox\">\r\n<tr><th>期</th><th>投</th>"
                               "<th>得</th></tr>\r\n";
            for (const FakeBet& bet : m_game.recordRows())
                page += "<tr>\r\n  <td class=\"a1\">" + std::to_string(bet.issue) +
                        "</td>\r\n  <td class='t'>10:23</td>\r\n  <td class=\"a4\">" +
                        grouped(bet.total) + "</td>\r\n  <td class=\"a5\"><font color='red'>" +
                        grouped(bet.won) + "</font></td>\r\n</tr>\r\n";
            return page + "</table>\r\n<p class='more'>更多记录</p></body></html>";
        }
        std::string page =
            head("我的投注") +
            "<table class=\"tablebox\" cellspacing=\"0\"><tr><th>期号</th><th>时间</th>"
            "<th>开奖</th><th>投注</th><th>获得</th></tr>\r\n";
        // Rows come in the order recordRows() gives them, with a settled or open state in the
        // third cell.
        for (const FakeBet& bet : m_game.recordRows())
            page += "<tr><td class=\"a1\">" + std::to_string(bet.issue) +
                    "</td><td class=\"a2\">"
                    "10:23</td><td class=\"a3\">" +
                    (bet.settled ? "已开奖" : "未开奖") + "</td><td class=\"a4\">" +
                    grouped(bet.total) +
                    "</td><td class=\"a5\">"
                    "<span class=\"red\">" +
                    grouped(bet.won) + "</span></td></tr>\r\n";
        return page + "</table></body></html>";
    }

    std::string m_code;
    Layout m_layout;
    FakeGame m_game;
    FakeAccount m_account;
    // The session cookie's name.
    FakeSessions m_sessions{"jxy_sid"};
    ReceivedBets m_bets;
    FakeSite m_site;  // last: its server thread stops before the members it uses go
};

}  // namespace brennix::test
