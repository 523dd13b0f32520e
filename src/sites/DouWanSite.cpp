// 豆玩: five "28" games and the "10" game (GameCode "15") on one site. Its pages are GBK. A
// "28" row carries its digits in three "kj_" classes, a "10" row its result in an
// "em class='regular" class; the "state_" issue follows either.
#include "core/Text.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteRowsB.h"
#include "sites/SiteText.h"

namespace brennix {
namespace {

constexpr const char* kTenGameCode = "15";

bool isTenGame(const SiteContext& site) { return site.gameCode == kTenGameCode; }

SiteDraw cutDigitRow(std::string& page) {
    std::string d1 = cutBetween(page, "kj_", "'");
    std::string d2 = cutBetween(page, "kj_", "'");
    std::string d3 = cutBetween(page, "kj_", "'");
    std::string issue = cutBetween(page, "state_", "'");
    return digitDraw(std::move(issue), std::move(d1), std::move(d2), std::move(d3));
}

SiteDraw cutResultRow(std::string& page) {
    std::string result = cutBetween(page, "em class='regular", "'");
    return resultDraw(cutBetween(page, "state_", "'"), result);
}

std::string gamePage(const SiteContext& site) { return "/sgame.php?act=" + site.gameCode; }

class DouWanSite final : public SiteAdapter {
  public:
    LoginResult login(Http& http, const SiteContext& site, const LoginInput& input) override {
        LoginResult result;
        const std::string body = "username=" + formValue(input.account) +
                                 "&pass=" + formValue(input.password) +
                                 "&vcode=" + formValue(input.captcha) + "&iskeep=0";
        // The answer says nothing reliable; the home page tells whether the site knows us.
        HttpResponse answer =
            http.request(site.url("/slogin.php?act=login"), HttpMethod::Post, body);
        if (answer.failed()) result.error = answer.error;
        HttpResponse home = http.request(site.url("/index.php"), HttpMethod::Get);
        if (home.failed()) result.error = home.error;
        std::string page = pageText(home.body);
        cutBetween(page, "datum", "\"");
        std::string id = cutBetween(page, "(", ")");
        if (readNumber(id) > 0) {
            result.outcome = LoginResult::Outcome::Success;
            result.userId = id;
        }
        return result;
    }

    HistoryPage historyPage(Http& http, const SiteContext& site, int n) override {
        HistoryPage result;
        HttpResponse answer =
            http.request(site.url(gamePage(site) + "&page=" + std::to_string(n)), HttpMethod::Get);
        result.error = answer.error;
        std::string page = pageText(answer.body);
        result.draws = isTenGame(site) ? readRows(page, "em class='regular", cutResultRow)
                                       : readRows(page, "kj_", cutDigitRow);
        return result;
    }

    PollResult poll(Http& http, const SiteContext& site) override {
        PollResult result;
        HttpResponse account = http.request(site.url("/game.php"), HttpMethod::Get);
        result.error = account.error;
        std::string page = pageText(account.body);
        result.balance = removeAll(cutBetween(page, "coin\">", "<"), ",");
        result.balanceRead = balanceUsable(result.balance);
        if (!result.balanceRead) return result;
        HttpResponse game = http.request(site.url(gamePage(site) + "&page=1"), HttpMethod::Get);
        if (game.failed()) result.error = game.error;
        page = pageText(game.body);
        SiteDraw draw = isTenGame(site) ? cutResultRow(page) : cutDigitRow(page);
        if (!draw.issue.empty()) result.newest = std::move(draw);
        return result;
    }

    CountdownResult countdown(Http& http, const SiteContext& site) override {
        HttpResponse answer = http.request(site.url(gamePage(site)), HttpMethod::Get);
        std::string page = pageText(answer.body);
        return {cutBetween(page, "kjSec = '", "'"), answer.error};
    }

    SubmitResult submit(Http& http, const SiteContext& site, const BetSlip& slip) override {
        SubmitResult result;
        // The "28" sender sends whole stakes; the "10" sender the box texts as typed.
        std::string press, random;
        if (slip.variant == 28) {
            press = pressList(slip);
            random = randomDigits(17);
        } else if (slip.variant == 10) {
            press = typedPressList(slip, 1, 10);
            random = randomDigits(16);
        } else {
            return result;
        }
        const std::string body = "act=savepress&gtype=" + site.gameCode + "&no=" + slip.issue +
                                 "&press=" + press + "&total=" + slip.total;
        HttpResponse answer =
            http.request(site.url("/sgameservice.php?t=0." + random), HttpMethod::Post, body);
        result.requestMade = !answer.failed();
        result.error = answer.error;
        return result;
    }

    RecordResult betRecord(Http& http, const SiteContext& site) override {
        RecordResult result;
        HttpResponse answer = http.request(
            site.url("/sgamerecord.php?act=" + site.gameCode + "&sid=3"), HttpMethod::Get);
        result.error = answer.error;
        std::string page = pageText(answer.body);
        BetRecord& record = result.record;
        record.status = "-";
        // The row's first cell positions the page (its class differs in the "10" game).
        // Without it the page is not the record table: any other "<span>" is no bet.
        const char* rowStart = isTenGame(site) ? "class='regular" : "hdeng";
        if (page.find(rowStart) == std::string::npos) return result;
        cutBetween(page, rowStart, "'");
        record.bet = removeAll(cutBetween(page, "<span>", "</span>"), ",");
        record.won = removeAll(cutBetween(page, "<span>", "</span>"), ",");
        record.issue = cutBetween(page, "&no=", "'");
        return result;
    }
};

}  // namespace

SiteAdapter& douWanSite() {
    static DouWanSite site;
    return site;
}

}  // namespace brennix
