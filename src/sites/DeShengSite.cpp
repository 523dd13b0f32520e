// 得胜: five "28" games on one site, each named by its game-type number (GameCode), on the
// "sgame" platform it shares with 豆玩. Its pages are GBK; the result page lists a draw as
// five "kjnshow" cells (digit, sign, digit, sign, digit) followed by its "scur_" issue.
#include "core/Text.h"
#include "sites/SGamePlatform.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteForms.h"
#include "sites/SiteText.h"

namespace brennix {
namespace {

constexpr const char* kAmountMarker = "'please'><span>";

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
        const std::string answer = postSgameLogin(http, site, input, result.error);
        if (answer.find("ok") == std::string::npos) return result;
        const std::string home = gbkPage(http, site.url("/default.php"), result.error);
        PageCursor page(home);
        result.userId = std::string(page.between("D:<b>", "<"));
        result.outcome = LoginResult::Outcome::Success;
        return result;
    }

    HistoryPage historyPage(Http& http, const SiteContext& site, int n) override {
        HistoryPage result;
        const std::string page = gbkPage(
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
        const std::string game = gbkPage(http, site.url(sgamePage(site)), result.error);
        PageCursor cursor(game);
        SiteDraw draw = cutDraw(cursor);
        if (!draw.issue.empty()) result.newest = std::move(draw);
        return result;
    }

    CountdownResult countdown(Http& http, const SiteContext& site) override {
        return sgameCountdown(http, site);
    }

    SubmitResult submit(Http& http, const SiteContext& site, const BetSlip& slip) override {
        if (slip.variant != 28) return {};  // the site has only "28" games
        return submitSavepress(http, site, slip, pressList(slip.stakes), 17);
    }

    // Each row: the bet and the payout in the two amount cells, then the issue in the
    // detail link.
    RecordResult betRecord(Http& http, const SiteContext& site) override {
        RecordResult result;
        const std::string page =
            gbkPage(http, site.url("/sgamerecord.php?act=" + site.gameCode), result.error);
        readRecordRows(result, page, kAmountMarker, [](PageCursor& rest) {
            BetRecord row;
            row.bet = removeAll(rest.between(kAmountMarker, "<"), ",");
            row.won = removeAll(rest.between(kAmountMarker, "<"), ",");
            row.issue = recordIssue(rest);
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
