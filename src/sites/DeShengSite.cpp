// 得胜: five "28" games on one site, each named by its game-type number (GameCode). Its
// pages are GBK; the result page lists a draw as five "kjnshow" cells (digit, sign, digit,
// sign, digit) followed by its "scur_" issue.
#include "core/Text.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteRowsB.h"
#include "sites/SiteText.h"

namespace brennix {
namespace {

// One draw from the page: five "kjnshow" cells, the 1st, 3rd and 5th the digits, then the
// issue.
SiteDraw cutDraw(std::string& page) {
    std::string cells[5];
    for (auto& cell : cells) cell = cutBetween(page, "'kjnshow'>", "<");
    std::string issue = cutBetween(page, "'scur_", "'");
    return digitDraw(std::move(issue), cells[0], cells[2], cells[4]);
}

std::string gamePage(const SiteContext& site) { return "/sgame.php?act=" + site.gameCode; }

class DeShengSite final : public SiteAdapter {
  public:
    LoginResult login(Http& http, const SiteContext& site, const LoginInput& input) override {
        LoginResult result;
        const std::string body = "username=" + formValue(input.account) +
                                 "&pass=" + formValue(input.password) +
                                 "&vcode=" + formValue(input.captcha) + "&iskeep=0";
        HttpResponse answer =
            http.request(site.url("/slogin.php?act=login"), HttpMethod::Post, body);
        if (answer.failed()) result.error = answer.error;
        if (pageText(answer.body).find("ok") == std::string::npos) return result;
        HttpResponse home = http.request(site.url("/default.php"), HttpMethod::Get);
        if (home.failed()) result.error = home.error;
        std::string page = pageText(home.body);
        result.userId = cutBetween(page, "D:<b>", "<");
        result.outcome = LoginResult::Outcome::Success;
        return result;
    }

    HistoryPage historyPage(Http& http, const SiteContext& site, int n) override {
        HistoryPage result;
        HttpResponse answer = http.request(
            site.url(gamePage(site) + "&page=" + std::to_string(n) + "&t=0." + randomDigits(17)),
            HttpMethod::Get);
        result.error = answer.error;
        std::string page = pageText(answer.body);
        result.draws = readRows(page, "'kjnshow'", cutDraw);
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
        HttpResponse game = http.request(site.url(gamePage(site)), HttpMethod::Get);
        if (game.failed()) result.error = game.error;
        page = pageText(game.body);
        SiteDraw draw = cutDraw(page);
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
        if (slip.variant != 28) return result;  // the site has only "28" games
        const std::string body = "act=savepress&gtype=" + site.gameCode + "&no=" + slip.issue +
                                 "&press=" + pressList(slip) + "&total=" + slip.total;
        HttpResponse answer = http.request(site.url("/sgameservice.php?t=0." + randomDigits(17)),
                                           HttpMethod::Post, body);
        result.requestMade = !answer.failed();
        result.error = answer.error;
        return result;
    }

    RecordResult betRecord(Http& http, const SiteContext& site) override {
        RecordResult result;
        HttpResponse answer =
            http.request(site.url("/sgamerecord.php?act=" + site.gameCode), HttpMethod::Get);
        result.error = answer.error;
        std::string page = pageText(answer.body);
        BetRecord& record = result.record;
        record.status = "-";
        // Without the bet cells the page is not the record table (no bet yet, or a changed
        // layout): an issue alone would settle a bet of nothing.
        if (page.find("'please'><span>") == std::string::npos) return result;
        record.bet = removeAll(cutBetween(page, "'please'><span>", "<"), ",");
        record.won = removeAll(cutBetween(page, "'please'><span>", "<"), ",");
        record.issue = cutBetween(page, "&no=", "'");
        return result;
    }
};

}  // namespace

SiteAdapter& deShengSite() {
    static DeShengSite site;
    return site;
}

}  // namespace brennix
