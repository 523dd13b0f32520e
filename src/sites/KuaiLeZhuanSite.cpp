// 快乐赚 ("klz" games): plain http, GBK pages. The login first asks whether the session
// is still known, then sends the form with the home page's token.
#include "core/Text.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteRowsC.h"
#include "sites/SiteText.h"

namespace brennix {
namespace {

// The ID the user page shows ("ID：" then the text of the next element); "" when absent.
std::string shownId(std::string page) {
    cutBetween(page, "ID：", "<");
    return cutBetween(page, ">", "<");
}

bool isLoggedIn(const std::string& id) { return readNumber(id) > 0; }

// The login post goes out as the site's own page sends it, with this exact header list.
std::string loginHeaders(const SiteContext& site, const std::string& body) {
    const char* lines[] = {
        "x-requested-with: XMLHttpRequest",
        "Accept-Language: zh-cn",
        nullptr,  // Referer
        "Accept: application/json, text/javascript, */*; q=0.01",
        "Content-Type: application/x-www-form-urlencoded; charset=UTF-8",
        "Accept-Encoding: gzip, deflate",
        "User-Agent: Mozilla/4.0 (compatible; MSIE 8.0; Windows NT 5.1; Trident/4.0; .NET CLR "
        "2.0.50727)",
    };
    std::string out;
    for (const char* line : lines) {
        if (!out.empty()) out += "\r\n";
        out += line ? std::string(line) : "Referer: http://" + site.host + "/login.html";
    }
    out += "\r\nHost: " + site.host;
    out += "\r\nContent-Length: " + std::to_string(body.size());
    out += "\r\nConnection: Keep-Alive\r\nCache-Control: no-cache";
    return out;
}

// The bet form lists 0..13 and then 27 down to 14.
std::string betItems(const BetSlip& slip) {
    std::string out;
    auto add = [&](int n) {
        const std::string i = std::to_string(n);
        const long long stake = slip.stakes[static_cast<std::size_t>(n)];
        if (n != 0) out += "&";
        out += stake != 0 ? "tbChk%5B" + i + "%5D=on&tbNum%5B" + i + "%5D=" + std::to_string(stake)
                          : "tbNum%5B" + i + "%5D=";
    };
    for (int n = 0; n <= 13; ++n) add(n);
    for (int n = 27; n >= 14; --n) add(n);
    return out;
}

class KuaiLeZhuanSite final : public SiteAdapter {
  public:
    LoginResult login(Http& http, const SiteContext& site, const LoginInput& input) override {
        LoginResult result;
        FetchedPage user = fetchPage(http, site.url("/userIndex.php"));
        result.error = user.error;
        if (user.text.find("地方登陆") != std::string::npos) {
            result.outcome = LoginResult::Outcome::Alert;
            result.alert = cutBetween(user.text, "alert('", "'");
            return result;
        }
        std::string id = shownId(user.text);
        if (!isLoggedIn(id)) {
            FetchedPage home = fetchPage(http, site.url(""));
            const std::string token = cutBetween(home.text, "token\" value=\"", "\"");
            const std::string body =
                "act=login&tbUserAccount=" + formValue(input.account) +
                "&tbUserPwd=" + formValue(input.password) + "&tbCode=" + formValue(input.captcha) +
                "&re=null&token=" + formValue(token) + "&key=0." + randomDigits(17);
            FetchedPage sent =
                postForm(http, site.url("/ajax.php"), body, loginHeaders(site, body));
            user = fetchPage(http, site.url("/userIndex.php"));
            for (const std::string* error : {&home.error, &sent.error, &user.error})
                if (!error->empty()) result.error = *error;
            id = shownId(user.text);
        }
        if (isLoggedIn(id)) {
            result.outcome = LoginResult::Outcome::Success;
            result.userId = id;
        }
        return result;
    }

    HistoryPage historyPage(Http& http, const SiteContext& site, int page) override {
        FetchedPage fetched =
            fetchPage(http, site.url("/" + site.gameCode + "/?p=" + std::to_string(page)));
        const std::string issueMarker = site.gameCode + "NO=";
        HistoryPage result = readRows(fetched.text, "/xq_", [&](std::string& text, auto& row) {
            std::string d1 = cutBetween(text, "/xq_", ".png");
            std::string d2 = cutBetween(text, "/xq_", ".png");
            std::string d3 = cutBetween(text, "/xq_", ".png");
            row = rowDraw(cutBetween(text, issueMarker, "\""), d1, d2, d3);
            return true;
        });
        result.error = fetched.error;
        return result;
    }

    PollResult poll(Http& http, const SiteContext& site) override {
        PollResult result;
        FetchedPage fetched = fetchPage(http, site.url("/" + site.gameCode));
        result.error = fetched.error;
        std::string& page = fetched.text;
        if (!acceptBalance(result, cutBetween(page, "乐豆：", "<"))) return result;
        std::string d1 = cutBetween(page, "/xq_", ".png");
        std::string d2 = cutBetween(page, "/xq_", ".png");
        std::string d3 = cutBetween(page, "/xq_", ".png");
        if (auto draw = rowDraw(cutBetween(page, site.gameCode + "NO=", "\""), d1, d2, d3))
            result.newest = *draw;
        return result;
    }

    CountdownResult countdown(Http& http, const SiteContext& site) override {
        FetchedPage fetched = fetchPage(http, site.url("/" + site.gameCode));
        return {cutBetween(fetched.text, "parseInt(\"", "\""), fetched.error};
    }

    SubmitResult submit(Http& http, const SiteContext& site, const BetSlip& slip) override {
        const std::string url = site.url("/" + site.gameCode + "/insert.php?" + site.gameCode +
                                         "NO=" + formValue(slip.issue));
        FetchedPage answer = postForm(http, url, betItems(slip));
        return {answer.error.empty(), {}, answer.error};
    }

    RecordResult betRecord(Http& http, const SiteContext& site) override {
        FetchedPage fetched = fetchPage(http, site.url("/" + site.gameCode + "/myList.php"));
        std::string& page = fetched.text;
        RecordResult result;
        result.error = fetched.error;
        cutBetween(page, "28_dingbu", ">");
        cutBetween(page, "</tr>", "<");
        result.record.issue = cutBetween(page, "<td>", "</td>");
        cutBetween(page, "<td>", "</td>");
        cutBetween(page, "<td>", "</td>");
        result.record.bet = digitsOnly(cutBetween(page, "<td>", "<"));
        cutBetween(page, "<td>", "<");
        result.record.won = digitsOnly(cutBetween(page, ">", "<"));
        result.record.status = "-";
        return result;
    }
};

}  // namespace

SiteAdapter& kuaiLeZhuanSite() {
    static KuaiLeZhuanSite site;
    return site;
}

}  // namespace brennix
