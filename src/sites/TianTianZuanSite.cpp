// 天天钻 ("ttz" games): every page over https. The result page (/Luck28) is served as
// UTF-8, the others as GBK. Rows of draws not made yet ("hall_no_lottery") are skipped.
#include "core/Text.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteForms.h"
#include "sites/SiteText.h"

namespace brennix {
namespace {

// The opening of a record row's issue cell on the bet record page.
constexpr const char* kIssueCell = "luck_no luck_m_l\">";

void skipNotDrawn(PageCursor& page, int times) {
    // Each call moves past one more "hall_no_lottery". When fewer markers are left than `times`,
    // the cursor stays where the last one left it.
    for (int i = 0; i < times; ++i) page.skipPast("hall_no_lottery");
}

// Characters 1, 3 and 5 of a digit text such as "3+5+7=15".
SiteDraw spreadDraw(std::string_view issue, std::string_view digits) {
    // For "3+5+7", the text read up to "=", positions 1, 3 and 5 are the digits 3, 5 and 7, which
    // skips the plus signs.
    return checkedDrawAt(issue, digits, 1, 3, 5);
}

// The bet form's coin items: each stake grouped with "%2C", checked when it is not zero.
std::string coinItems(const BetSlip& slip) {
    std::string out;
    // Items follow the slip's stakes in order, one per stake; a zero stake gets an empty value but
    // still has its item.
    for (long long stake : slip.stakes)
        out += checkboxItem("checkboxd=checkbox", "mdp_coin=",
                            stake == 0 ? std::string() : formattedAmount(stakeText(stake)));
    return out;
}

class TianTianZuanSite final : public SiteAdapter {
  public:
    LoginResult login(Http& http, const SiteContext& site, const LoginInput& input) override {
        // The account, password and captcha pass through formValue, so characters such as "&" in
        // them cannot split the form's fields. The host goes into the referer as it is.
        LoginResult result;
        const std::string body =
            "hidSkUrl=&hidGoUrl=&url=%2FLuck28&Username=" + formValue(input.account) +
            "&Password=" + formValue(input.password) + "&verify=" + formValue(input.captcha) +
            "&REFERER=++++++++https%3A%2F%2F" + site.host + "%2F";
        std::string answer =
            gbkPage(http, site.httpsUrl("/member/login"), result.error, HttpMethod::Post, body);
        // The whole answer is only searched for "ok". Without it the result keeps its default
        // outcome and whatever error gbkPage recorded.
        if (answer.find("ok") == std::string::npos) return result;
        const std::string user = utf8Page(http, site.httpsUrl("/Luck28?g28=luck"), result.error);
        // Success rests on the "ok" alone. The user id is the text after the first "<p><em>" of
        // the UTF-8 result page, or "" when that marker is missing.
        result.outcome = LoginResult::Outcome::Success;
        result.userId = textBetween(user, "<p><em>", "<");
        return result;
    }

    HistoryPage historyPage(Http& http, const SiteContext& site, int page) override {
        HistoryPage result;
        std::string text = utf8Page(
            http,
            site.httpsUrl("/Luck28?g28=" + site.gameCode + "&PageNumber=" + std::to_string(page)),
            result.error);
        // The first page lists one round still open below the legend; later pages only the
        // legend.
        PageCursor rows(text);
        skipNotDrawn(rows, page == 1 ? 2 : 1);
        // Each row starts at "class=\"l1\">"; the reader's first cut moves past that same marker
        // to take the issue, then takes the digits from "formatStr(\"" up to "=".
        result.draws = readRows(rows, "class=\"l1\">", [](PageCursor& rest) {
            const std::string_view issue = rest.between("class=\"l1\">", "<");
            return spreadDraw(issue, rest.between("formatStr(\"", "="));
        });
        dropEmptyRows(result.draws);
        return result;
    }

    PollResult poll(Http& http, const SiteContext& site) override {
        PollResult result;
        std::string balance =
            gbkPage(http, site.httpsUrl("/Luck28/getBalance?g28=" + site.gameCode), result.error);
        // The first quoted text of the answer with its commas removed; for example,
        // "\"1,234,567\"" gives "1234567".
        result.balance = removeAll(textBetween(balance, "\"", "\""), ",");
        result.balanceRead = balancePasses(result.balance);
        // The draw page is fetched only after the balance has passed.
        if (!result.balanceRead) return result;
        const std::string text =
            gbkPage(http, site.httpsUrl("/Luck28/ajaxIndex?g28=" + site.gameCode), result.error);
        PageCursor page(text);
        skipNotDrawn(page, 2);
        // This page carries its markup inside a quoted string, so its quotes are preceded by a
        // backslash and the marker has one too.
        const std::string_view issue = page.between("l1\\\">", "<");
        SiteDraw newest = spreadDraw(issue, page.between("<span>", "="));
        // The newest draw is set only when an issue was read.
        if (!newest.issue.empty()) result.newest = newest;
        return result;
    }

    // The countdown page goes over https like every other page of the site, so that the
    // session cookie never travels in the clear.
    CountdownResult countdown(Http& http, const SiteContext& site) override {
        CountdownResult result;
        const std::string page =
            gbkPage(http, site.httpsUrl("/Luck28/lotteryInfo?g28=" + site.gameCode), result.error);
        // For an answer holding "countDown":45, the seconds are "45"; "" when either marker is
        // missing.
        result.seconds = textBetween(page, "countDown\":", ",");
        return result;
    }

    SubmitResult submit(Http& http, const SiteContext& site, const BetSlip& slip) override {
        SubmitResult result;
        // The prize time is the 10-digit seconds timestamp; the issue is percent-encoded like the
        // login's fields.
        const std::string body = "open_prize_time=" + timestampText(true) +
                                 "&depend_parent=0&str_mdp_coin=" + separatedAmounts(slip.stakes) +
                                 "&lastgain=&_issue=" + formValue(slip.issue) +
                                 "&now_total=" + formattedTotal(slip.total) +
                                 "&formhash=&check_key=&check_address=" + coinItems(slip);
        sendBet(http, site.httpsUrl("/Luck28/buy?g28=" + site.gameCode), body, result);
        return result;
    }

    RecordResult betRecord(Http& http, const SiteContext& site) override {
        RecordResult result;
        const std::string page =
            gbkPage(http, site.httpsUrl("/Luck28/myList?g28=" + site.gameCode), result.error);
        readRecordRows(result, page, kIssueCell, [](PageCursor& rest) {
            BetRecord row;
            // The issue cell's text is passed over, which only moves the cursor into the row; the
            // issue itself comes from the row's Luck28Id= link.
            rest.between(kIssueCell, "<");
            // The first luck_06 cell is the bet and the next one is the win. digitsOnly turns
            // "1,000" into "1000".
            row.bet = digitsOnly(rest.between("luck_06\">", "<"));
            row.won = digitsOnly(rest.between("luck_06\">", "<"));
            row.issue = std::string(rest.between("Luck28Id=", "\""));
            return row;
        });
        return result;
    }
};

}  // namespace

SiteAdapter& tianTianZuanSite() {
    // A function-local static: one adapter, built on the first call, and initialised only once
    // even when threads call this together.
    static TianTianZuanSite site;
    return site;
}

}  // namespace brennix
