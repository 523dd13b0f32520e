// 比特吧97游 ("btb" games): plain http, GBK pages. The game pages answer Base64 text whose
// decoded form lists blocks split by "@": "@-@" between the header blocks, one "@"-closed
// digit text after each row's issue.
#include "core/Text.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteRowsC.h"
#include "sites/SiteText.h"

namespace brennix {
namespace {

// A Base64 answer decoded and taken as GBK text.
FetchedPage fetchBase64(Http& http, const std::string& url) {
    HttpResponse response = http.request(url, HttpMethod::Get);
    if (response.failed()) return {{}, response.error};
    return {pageText(base64Decode(response.body, true)), {}};
}

std::string gameUrl(const SiteContext& site, const std::string& page) {
    return site.url("/game/" + site.gameCode + "/" + page);
}

// One row: the issue after the marker, then the digit text between the next two "@"
// (characters 1, 3 and the last); the page goes on after the second "@". The issue
// "pageinf" ends the page.
bool cutRow(std::string& page, std::optional<SiteDraw>& row) {
    std::string issue = cutBetween(page, "\"I\":\"", "\"");
    if (issue == "pageinf") return false;
    std::string digits = cutBetween(page, "@", "@");
    cutAfter(page, "@");
    row = drawFromSpread(issue, digits, true);
    return true;
}

void cutAfterNth(std::string& page, std::string_view marker, int n) {
    for (int i = 0; i < n; ++i) cutAfter(page, marker);
}

class BiTeBaSite final : public SiteAdapter {
  public:
    LoginResult login(Http& http, const SiteContext& site, const LoginInput& input) override {
        LoginResult result;
        // The last field is the GBK percent-encoding of "登陆", sent with an empty value.
        const std::string body = "tbUserAccount=" + formValue(input.account) +
                                 "&tbUserPwd=" + formValue(input.password) +
                                 "&tbSafeCode=" + formValue(input.captcha) + "&%B5%C7%C2%BD=";
        FetchedPage answer = postForm(http, site.url("/login.php?act=login"), body);
        FetchedPage account = fetchPage(http, site.url("/useraccount.php"));
        result.error = !account.error.empty() ? account.error : answer.error;
        std::string id = cutBetween(account.text, "ID:", "<");
        if (readNumber(id) > 0) {
            result.outcome = LoginResult::Outcome::Success;
            result.userId = id;
        }
        return result;
    }

    HistoryPage historyPage(Http& http, const SiteContext& site, int page) override {
        FetchedPage fetched =
            fetchBase64(http, gameUrl(site, "getgameinfo.php?p=" + std::to_string(page)));
        // Page 1 opens with five header blocks (the rounds still open among them).
        if (page == 1)
            cutAfterNth(fetched.text, "@-@", 5);
        else
            cutAfter(fetched.text, "gameinf");
        HistoryPage result = readRows(fetched.text, "\"I\":\"", cutRow);
        result.error = fetched.error;
        return result;
    }

    PollResult poll(Http& http, const SiteContext& site) override {
        PollResult result;
        FetchedPage account = fetchPage(http, site.url("/useraccount.php"));
        result.error = account.error;
        if (!acceptBalance(result, textBetween(account.text, "<font class=i_b>", "<")))
            return result;
        FetchedPage info = fetchBase64(http, gameUrl(site, "getgameinfo.php"));
        if (!info.error.empty()) result.error = info.error;
        std::string& page = info.text;
        while (page.find("@-@") != std::string::npos) cutAfter(page, "@-@");
        std::optional<SiteDraw> row;
        if (cutRow(page, row) && row) result.newest = *row;
        return result;
    }

    CountdownResult countdown(Http& http, const SiteContext& site) override {
        FetchedPage info = fetchBase64(http, gameUrl(site, "getgameinfo.php"));
        if (info.text.find("gameinf") == std::string::npos) return {{}, info.error};
        cutAfter(info.text, "gameinf");
        return {textBetween(info.text, "@", "@"), info.error};
    }

    SubmitResult submit(Http& http, const SiteContext& site, const BetSlip& slip) override {
        const std::string issue = formValue(slip.issue);
        FetchedPage form = fetchBase64(http, gameUrl(site, "getinser.php?g=" + issue));
        const std::string mode = cutBetween(form.text, "@0@27@", "@");
        const std::string list = cutBetween(form.text, "value=", " ");
        std::string body = "umod=" + formValue(mode) + "&list5=" + formValue(list) +
                           "&tbTotalG1=" + formattedTotal(slip);
        for (int n = 0; n < 28; ++n) {
            const std::string i = std::to_string(n);
            const long long stake = slip.stakes[static_cast<std::size_t>(n)];
            body += stake != 0 ? "&tbChk" + i + "=on&tbNum" + i + "=" + std::to_string(stake)
                               : "&tbNum" + i + "=";
        }
        FetchedPage answer =
            postForm(http, gameUrl(site, "insert.php?gameno=" + issue + "&act=invest"), body);
        return {answer.error.empty(), {}, answer.error};
    }

    RecordResult betRecord(Http& http, const SiteContext& site) override {
        FetchedPage fetched = fetchPage(http, gameUrl(site, "mylist.php"));
        std::string& page = fetched.text;
        RecordResult result;
        result.error = fetched.error;
        result.record.issue = cutBetween(page, "<td class=\"blue\">", "<");
        result.record.bet = removeAll(cutBetween(page, "<i class=\"gold\">", "<"), ",");
        result.record.won = removeAll(cutBetween(page, "<i class=\"gold\">", "<"), ",");
        result.record.status = "-";
        return result;
    }
};

}  // namespace

SiteAdapter& biTeBaSite() {
    static BiTeBaSite site;
    return site;
}

}  // namespace brennix
