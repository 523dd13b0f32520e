// 比特吧97游 ("btb" games): plain http, GBK pages. The game pages answer Base64 text whose
// decoded form lists blocks split by "@": "@-@" between the header blocks, and after each
// row's issue its digit text closed by "@".
#include "core/Text.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteForms.h"
#include "sites/SiteText.h"

namespace brennix {
namespace {

// A Base64 answer decoded and taken as GBK text.
std::string base64Page(Http& http, const std::string& url, std::string& error) {
    HttpResponse response = http.request(url, HttpMethod::Get);
    if (response.failed()) error = response.error;
    return pageText(base64Decode(response.body, true));
}

std::string gameUrl(const SiteContext& site, const std::string& page) {
    return site.url("/game/" + site.gameCode + "/" + page);
}

constexpr std::string_view kIssueMarker = "\"I\":\"";
constexpr std::string_view kRecordIssue = "<td class=\"blue\">";
constexpr std::string_view kRecordAmount = "<i class=\"gold\">";

// One row: the issue after the marker, then the digit text between the next two "@"
// (characters 1, 3 and the last); the page goes on after the second "@".
SiteDraw cutRow(PageCursor& page) {
    const std::string_view issue = page.between(kIssueMarker, "\"");
    const std::string_view digits = page.between("@", "@");
    page.skipPast("@");
    return checkedDrawAt(issue, digits, 1, 3, -1);
}

// The row whose issue is "pageinf" ends the page: nothing from it on is a draw.
void endAtPageInfo(PageCursor& page) { page.endAt(std::string(kIssueMarker) + "pageinf\""); }

class BiTeBaSite final : public SiteAdapter {
  public:
    LoginResult login(Http& http, const SiteContext& site, const LoginInput& input) override {
        LoginResult result;
        // The last field is the GBK percent-encoding of "登陆", sent with an empty value.
        const std::string body = "tbUserAccount=" + formValue(input.account) +
                                 "&tbUserPwd=" + formValue(input.password) +
                                 "&tbSafeCode=" + formValue(input.captcha) + "&%B5%C7%C2%BD=";
        gbkPage(http, site.url("/login.php?act=login"), result.error, HttpMethod::Post, body);
        const std::string account = gbkPage(http, site.url("/useraccount.php"), result.error);
        const std::string id = textBetween(account, "ID:", "<");
        if (readNumber(id) > 0) {
            result.outcome = LoginResult::Outcome::Success;
            result.userId = id;
        }
        return result;
    }

    HistoryPage historyPage(Http& http, const SiteContext& site, int page) override {
        HistoryPage result;
        std::string text = base64Page(
            http, gameUrl(site, "getgameinfo.php?p=" + std::to_string(page)), result.error);
        // Page 1 opens with five header blocks, the rounds still open among them.
        PageCursor rows(text);
        if (page == 1)
            for (int i = 0; i < 5; ++i) rows.skipPast("@-@");
        else
            rows.skipPast("gameinf");
        endAtPageInfo(rows);
        result.draws = readRows(rows, kIssueMarker, cutRow);
        dropEmptyRows(result.draws);
        return result;
    }

    PollResult poll(Http& http, const SiteContext& site) override {
        PollResult result;
        std::string account = gbkPage(http, site.url("/useraccount.php"), result.error);
        result.balance = removeAll(textBetween(account, "<font class=i_b>", "<"), ",");
        result.balanceRead = balancePasses(result.balance);
        if (!result.balanceRead) return result;
        const std::string text = base64Page(http, gameUrl(site, "getgameinfo.php"), result.error);
        PageCursor page(text);
        while (page.skipPast("@-@")) {
        }
        endAtPageInfo(page);
        SiteDraw newest = cutRow(page);
        if (!newest.issue.empty()) result.newest = newest;
        return result;
    }

    CountdownResult countdown(Http& http, const SiteContext& site) override {
        CountdownResult result;
        const std::string text = base64Page(http, gameUrl(site, "getgameinfo.php"), result.error);
        PageCursor page(text);
        if (!page.skipPast("gameinf")) return result;
        result.seconds = std::string(page.between("@", "@"));
        return result;
    }

    SubmitResult submit(Http& http, const SiteContext& site, const BetSlip& slip) override {
        SubmitResult result;
        const std::string issue = formValue(slip.issue);
        std::string pageError;  // a bet page that failed or lacks its values sends nothing
        const std::string text =
            base64Page(http, gameUrl(site, "getinser.php?g=" + issue), pageError);
        PageCursor form(text);
        const std::string mode(form.between("@0@27@", "@"));
        const std::string list(form.between("value=", " "));
        if (!pageError.empty() || mode.empty() || list.empty())
            return formPageMissing(pageError, "投注参数");
        std::string body = "umod=" + formValue(mode) + "&list5=" + formValue(list) +
                           "&tbTotalG1=" + formattedTotal(slip.total);
        for (int n = 0; n < 28; ++n) {
            const std::string i = std::to_string(n);
            const long long stake = slip.stakes[static_cast<std::size_t>(n)];
            body += checkboxItem("tbChk" + i + "=on", "tbNum" + i + "=",
                                 stake == 0 ? std::string() : stakeText(stake));
        }
        sendBet(http, gameUrl(site, "insert.php?gameno=" + issue + "&act=invest"), body, result);
        return result;
    }

    RecordResult betRecord(Http& http, const SiteContext& site) override {
        RecordResult result;
        const std::string page = gbkPage(http, gameUrl(site, "mylist.php"), result.error);
        readRecordRows(result, page, kRecordIssue, [](PageCursor& rest) {
            BetRecord row;
            row.issue = std::string(rest.between(kRecordIssue, "<"));
            row.bet = removeAll(rest.between(kRecordAmount, "<"), ",");
            row.won = removeAll(rest.between(kRecordAmount, "<"), ",");
            return row;
        });
        return result;
    }
};

}  // namespace

SiteAdapter& biTeBaSite() {
    static BiTeBaSite site;
    return site;
}

}  // namespace brennix
