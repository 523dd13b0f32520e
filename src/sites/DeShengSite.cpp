// 得胜: five "28" games on one site, each named by its game-type number (GameCode). Its
// pages are GBK; the result page lists a draw as five "kjnshow" cells (digit, sign, digit,
// sign, digit) followed by its "scur_" issue.
#include "core/Text.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteForms.h"
#include "sites/SiteText.h"

namespace brennix {
namespace {

// One draw from the page: five "kjnshow" cells, the 1st, 3rd and 5th the digits, then the
// issue.
SiteDraw cutDraw(PageCursor& page) {
    std::string_view cells[5];
    for (auto& cell : cells) cell = page.between("'kjnshow'>", "<");
    const std::string_view issue = page.between("'scur_", "'");
    return checkedDraw(issue, cells[0], cells[2], cells[4]);
}

class DeShengSite final : public SiteAdapter {
  public:
    LoginResult login(Http& http, const SiteContext& site, const LoginInput& input) override {
        LoginResult result;
        const std::string body = "username=" + formValue(input.account) +
                                 "&pass=" + formValue(input.password) +
                                 "&vcode=" + formValue(input.captcha) + "&iskeep=0";
        std::string answer =
            gbkPage(http, site.url("/slogin.php?act=login"), result.error, HttpMethod::Post, body);
        if (answer.find("ok") == std::string::npos) return result;
        std::string home = gbkPage(http, site.url("/default.php"), result.error);
        result.userId = cutBetween(home, "D:<b>", "<");
        result.outcome = LoginResult::Outcome::Success;
        return result;
    }

    HistoryPage historyPage(Http& http, const SiteContext& site, int n) override {
        HistoryPage result;
        std::string page = gbkPage(
            http,
            site.url(sgamePage(site) + "&page=" + std::to_string(n) + "&t=0." + randomDigits(17)),
            result.error);
        PageCursor rows(page);
        result.draws = readRows(rows, "'kjnshow'", cutDraw);
        dropEmptyRows(result.draws);
        return result;
    }

    PollResult poll(Http& http, const SiteContext& site) override {
        PollResult result;
        if (!readSgameBalance(http, site, result)) return result;
        std::string game = gbkPage(http, site.url(sgamePage(site)), result.error);
        PageCursor cursor(game);
        SiteDraw draw = cutDraw(cursor);
        if (!draw.issue.empty()) result.newest = std::move(draw);
        return result;
    }

    CountdownResult countdown(Http& http, const SiteContext& site) override {
        return sgameCountdown(http, site);
    }

    SubmitResult submit(Http& http, const SiteContext& site, const BetSlip& slip) override {
        SubmitResult result;
        if (slip.variant != 28) return result;  // the site has only "28" games
        const std::string body = "act=savepress&gtype=" + site.gameCode + "&no=" + slip.issue +
                                 "&press=" + pressList(slip.stakes) + "&total=" + slip.total;
        sendBet(http, site.url("/sgameservice.php?t=0." + randomDigits(17)), body, result);
        return result;
    }

    RecordResult betRecord(Http& http, const SiteContext& site) override {
        RecordResult result;
        std::string page =
            gbkPage(http, site.url("/sgamerecord.php?act=" + site.gameCode), result.error);
        // A row is read from its bet cells: an issue alone would settle a bet of nothing.
        readRecordRows(result, page, "class=\"record\"", "'please'><span>",
                       [](std::string& rest) {
                           BetRecord row;
                           row.bet = removeAll(cutBetween(rest, "'please'><span>", "<"), ",");
                           row.won = removeAll(cutBetween(rest, "'please'><span>", "<"), ",");
                           row.issue = cutBetween(rest, "&no=", "'");
                           return row;
                       });
        return result;
    }
};

}  // namespace

SiteAdapter& deShengSite() {
    static DeShengSite site;
    return site;
}

}  // namespace brennix
