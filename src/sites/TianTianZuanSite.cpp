// 天天钻 ("ttz" games): every page over https. The result page (/Luck28) is served as
// UTF-8, the others as GBK. Rows of draws not made yet ("hall_no_lottery") are skipped.
#include "core/Text.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteRowsC.h"
#include "sites/SiteText.h"

namespace brennix {
namespace {

void skipNotDrawn(std::string& page, int times) {
    for (int i = 0; i < times; ++i) cutBetween(page, "hall_no_lottery", ">");
}

class TianTianZuanSite final : public SiteAdapter {
  public:
    LoginResult login(Http& http, const SiteContext& site, const LoginInput& input) override {
        LoginResult result;
        const std::string body =
            "hidSkUrl=&hidGoUrl=&url=%2FLuck28&Username=" + formValue(input.account) +
            "&Password=" + formValue(input.password) + "&verify=" + formValue(input.captcha) +
            "&REFERER=++++++++https%3A%2F%2F" + site.host + "%2F";
        FetchedPage answer = postForm(http, site.httpsUrl("/member/login"), body);
        result.error = answer.error;
        if (answer.text.find("ok") == std::string::npos) return result;
        FetchedPage user = fetchPage(http, site.httpsUrl("/Luck28?g28=luck"), PageCoding::Utf8);
        if (!user.error.empty()) result.error = user.error;
        result.outcome = LoginResult::Outcome::Success;
        result.userId = cutBetween(user.text, "<p><em>", "<");
        return result;
    }

    HistoryPage historyPage(Http& http, const SiteContext& site, int page) override {
        const std::string url =
            site.httpsUrl("/Luck28?g28=" + site.gameCode + "&PageNumber=" + std::to_string(page));
        FetchedPage fetched = fetchPage(http, url, PageCoding::Utf8);
        skipNotDrawn(fetched.text, page == 1 ? 2 : 1);
        HistoryPage result =
            readRows(fetched.text, "class=\"l1\">", [](std::string& text, auto& row) {
                std::string issue = cutBetween(text, "class=\"l1\">", "<");
                row = drawFromSpread(issue, cutBetween(text, "formatStr(\"", "="), false);
                return true;
            });
        result.error = fetched.error;
        return result;
    }

    PollResult poll(Http& http, const SiteContext& site) override {
        PollResult result;
        FetchedPage balance =
            fetchPage(http, site.httpsUrl("/Luck28/getBalance?g28=" + site.gameCode));
        result.error = balance.error;
        if (!acceptBalance(result, textBetween(balance.text, "\"", "\""))) return result;
        FetchedPage latest =
            fetchPage(http, site.httpsUrl("/Luck28/ajaxIndex?g28=" + site.gameCode));
        if (!latest.error.empty()) result.error = latest.error;
        std::string& page = latest.text;
        skipNotDrawn(page, 2);
        std::string issue = cutBetween(page, "l1\\\">", "<");
        if (auto draw = drawFromSpread(issue, cutBetween(page, "<span>", "="), false))
            result.newest = *draw;
        return result;
    }

    // The countdown page goes over https like every other page of the site, so that the
    // session cookie never travels in the clear.
    CountdownResult countdown(Http& http, const SiteContext& site) override {
        FetchedPage fetched =
            fetchPage(http, site.httpsUrl("/Luck28/lotteryInfo?g28=" + site.gameCode));
        return {cutBetween(fetched.text, "countDown\":", ","), fetched.error};
    }

    SubmitResult submit(Http& http, const SiteContext& site, const BetSlip& slip) override {
        const std::string body = "open_prize_time=" + timestampText(true) +
                                 "&depend_parent=0&str_mdp_coin=" + amountList(slip) +
                                 "&lastgain=&_issue=" + formValue(slip.issue) +
                                 "&now_total=" + formattedTotal(slip) +
                                 "&formhash=&check_key=&check_address=" + coinItems(slip);
        FetchedPage answer =
            postForm(http, site.httpsUrl("/Luck28/buy?g28=" + site.gameCode), body);
        return {answer.error.empty(), {}, answer.error};
    }

    RecordResult betRecord(Http& http, const SiteContext& site) override {
        FetchedPage fetched = fetchPage(http, site.httpsUrl("/Luck28/myList?g28=" + site.gameCode));
        std::string& page = fetched.text;
        RecordResult result;
        result.error = fetched.error;
        cutBetween(page, "luck_no luck_m_l\">", "<");
        result.record.bet = digitsOnly(cutBetween(page, "luck_06\">", "<"));
        result.record.won = digitsOnly(cutBetween(page, "luck_06\">", "<"));
        result.record.issue = cutBetween(page, "Luck28Id=", "\"");
        result.record.status = "-";
        return result;
    }
};

}  // namespace

SiteAdapter& tianTianZuanSite() {
    static TianTianZuanSite site;
    return site;
}

}  // namespace brennix
