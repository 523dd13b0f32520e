// 快乐赚 ("klz" games): plain http, GBK pages. The login first asks whether the session
// is still known, then sends the form with the home page's token.
#include "core/Text.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteForms.h"
#include "sites/SiteText.h"

namespace brennix {
namespace {

// The ID the user page shows ("ID：" then the text of the next element); "" when absent.
std::string shownId(const std::string& text) {
    // The first cut stops at the "<" that opens the element after "ID："; the second cut starts
    // there, so it reads that element's text from its ">" to the next "<".
    PageCursor page(text);
    page.between("ID：", "<");
    return std::string(page.between(">", "<"));
}

// Only an ID that reads as a number above zero counts as a known session.
bool isLoggedIn(const std::string& id) { return readNumber(id) > 0; }

// The login post goes out as the site's own page sends it, with this exact header list.
std::string loginHeaders(const SiteContext& site, const std::string& body) {
    // Content-Length is taken from `body`, so the same body must be the one posted with these
    // headers. The last header has no trailing "\r\n".
    return "x-requested-with: XMLHttpRequest\r\n"
           "Accept-Language: zh-cn\r\n"
           "Referer: http://" +
           site.host +
           "/login.html\r\n"
           "Accept: application/json, text/javascript, */*; q=0.01\r\n"
           "Content-Type: application/x-www-form-urlencoded; charset=UTF-8\r\n"
           "Accept-Encoding: gzip, deflate\r\n"
           "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; .NET "
           "CLR 2.0.50727)\r\n"
           "Host: " +
           site.host +
           "\r\n"
           "Content-Length: " +
           std::to_string(body.size()) +
           "\r\n"
           "Connection: Keep-Alive\r\n"
           "Cache-Control: no-cache";
}

// The bet form lists 0..13 and then 27 down to 14; its first item has no "&".
std::string betItems(const BetSlip& slip) {
    std::string out;
    // Each item is looked up by its number, so `slip.stakes` must hold at least 28 entries
    // (indices 0 to 27). A zero stake is sent as an empty value.
    auto add = [&](int n) {
        const long long stake = slip.stakes[static_cast<std::size_t>(n)];
        out += bracketItem(n, stake == 0 ? std::string() : stakeText(stake));
    };
    for (int n = 0; n <= 13; ++n) add(n);
    for (int n = 27; n >= 14; --n) add(n);
    // Dropping the first character removes the separator in front of item 0.
    return out.substr(1);
}

// Three digit pictures, then the issue in a link: one row of the draw tables.
SiteDraw cutRow(PageCursor& page, const std::string& issueMarker) {
    // The issue link is searched only after the three pictures, so it comes from the same row.
    auto [d1, d2, d3] = cutThree(page, "/xq_", ".png");
    return checkedDraw(page.between(issueMarker, "\""), d1, d2, d3);
}

class KuaiLeZhuanSite final : public SiteAdapter {
  public:
    LoginResult login(Http& http, const SiteContext& site, const LoginInput& input) override {
        LoginResult result;
        const std::string user = gbkPage(http, site.url("/userIndex.php"), result.error);
        // When the user page carries this text, the site's own alert message becomes the outcome
        // and no login form is sent.
        if (user.find("地方登陆") != std::string::npos) {
            result.outcome = LoginResult::Outcome::Alert;
            result.alert = textBetween(user, "alert('", "'");
            return result;
        }
        std::string id = shownId(user);
        // The form goes out only when the user page shows no usable ID; the token it needs is read
        // from the home page first.
        if (!isLoggedIn(id)) {
            const std::string home = gbkPage(http, site.url(""), result.error);
            const std::string token = textBetween(home, "token\" value=\"", "\"");
            const std::string body =
                "act=login&tbUserAccount=" + formValue(input.account) +
                "&tbUserPwd=" + formValue(input.password) + "&tbCode=" + formValue(input.captcha) +
                "&re=null&token=" + formValue(token) + "&key=0." + randomDigits(17);
            // The answer to the post is not read. A second look at the user page decides the
            // result, so a failed post simply leaves the outcome unset.
            gbkPage(http, site.url("/ajax.php"), result.error, HttpMethod::Post, body,
                    loginHeaders(site, body));
            id = shownId(gbkPage(http, site.url("/userIndex.php"), result.error));
        }
        if (isLoggedIn(id)) {
            result.outcome = LoginResult::Outcome::Success;
            result.userId = id;
        }
        return result;
    }

    HistoryPage historyPage(Http& http, const SiteContext& site, int page) override {
        HistoryPage result;
        std::string text = gbkPage(
            http, site.url("/" + site.gameCode + "/?p=" + std::to_string(page)), result.error);
        // For a game code "G", the marker is "GNO=", which precedes the issue in each row's link.
        const std::string issueMarker = site.gameCode + "NO=";
        PageCursor rows(text);
        result.draws =
            readRows(rows, "/xq_", [&](PageCursor& rest) { return cutRow(rest, issueMarker); });
        dropEmptyRows(result.draws);
        return result;
    }

    PollResult poll(Http& http, const SiteContext& site) override {
        PollResult result;
        // The cursor reads the balance first and then continues from that point to the first draw
        // row. The newest draw is therefore the first row after the balance.
        std::string page = gbkPage(http, site.url("/" + site.gameCode), result.error);
        PageCursor cursor(page);
        result.balance = removeAll(cursor.between("乐豆：", "<"), ",");
        result.balanceRead = balancePasses(result.balance);
        // An unreadable balance returns before the draw is cut, so `newest` stays unset.
        if (!result.balanceRead) return result;
        SiteDraw newest = cutRow(cursor, site.gameCode + "NO=");
        if (!newest.issue.empty()) result.newest = newest;
        return result;
    }

    CountdownResult countdown(Http& http, const SiteContext& site) override {
        CountdownResult result;
        const std::string page = gbkPage(http, site.url("/" + site.gameCode), result.error);
        result.seconds = textBetween(page, "parseInt(\"", "\"");
        return result;
    }

    SubmitResult submit(Http& http, const SiteContext& site, const BetSlip& slip) override {
        SubmitResult result;
        // The issue is form-encoded into the query. The stakes travel in the body, in the order
        // that betItems builds.
        const std::string url = site.url("/" + site.gameCode + "/insert.php?" + site.gameCode +
                                         "NO=" + formValue(slip.issue));
        sendBet(http, url, betItems(slip), result);
        return result;
    }

    RecordResult betRecord(Http& http, const SiteContext& site) override {
        RecordResult result;
        const std::string text =
            gbkPage(http, site.url("/" + site.gameCode + "/myList.php"), result.error);
        // The rows follow the head row; a page without it is read from its start.
        PageCursor head(text);
        head.between("28_dingbu", ">");
        // Cell order in a row: issue, two skipped cells, the bet, one skipped cell, then the won
        // amount inside a nested element. Moving any cut shifts every later field.
        readRecordRows(result, head.rest(), "<td>", [](PageCursor& rest) {
            BetRecord row;
            // This moves the cursor past the end of the previous row before the first cell is
            // read.
            rest.between("</tr>", "<");
            row.issue = std::string(rest.between("<td>", "</td>"));
            rest.between("<td>", "</td>");
            rest.between("<td>", "</td>");
            row.bet = digitsOnly(rest.between("<td>", "<"));
            rest.between("<td>", "<");
            row.won = digitsOnly(rest.between(">", "<"));
            return row;
        });
        return result;
    }
};

}  // namespace

// One adapter is shared by every caller and built on the first call.
SiteAdapter& kuaiLeZhuanSite() {
    static KuaiLeZhuanSite site;
    return site;
}

}  // namespace brennix
