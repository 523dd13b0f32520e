// 豆玩: five "28" games and the "10" game (GameCode "15") on one site, on the "sgame"
// platform it shares with 得胜. Its pages are GBK. A "28" row carries its digits in three
// "kj_" classes, a "10" row its result in an "em class='regular" class; the "state_" issue
// follows either.
#include "core/Text.h"
#include "sites/SGamePlatform.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteForms.h"
#include "sites/SiteText.h"

namespace brennix {
namespace {

constexpr const char* kTenGameCode = "15";

bool isTenGame(const SiteContext& site) { return site.gameCode == kTenGameCode; }

SiteDraw cutDigitRow(PageCursor& page) {
    auto digits = cutThree(page, "kj_", "'");
    const std::string_view issue = page.between("state_", "'");
    return checkedDraw(issue, digits[0], digits[1], digits[2]);
}

// A "10"-game row: no digits, the result read as a number in place of the sum. As with
// checkedDraw, a row cut short (no result, an issue that is no whole number) is empty.
SiteDraw cutResultRow(PageCursor& page) {
    const std::string_view result = page.between("em class='regular", "'");
    const std::string_view issue = page.between("state_", "'");
    if (result.empty() || issue.empty() || digitsOnly(issue) != issue) return {};
    return {std::string(issue), {}, {}, {}, formatNumber(readNumber(result))};
}

class DouWanSite final : public SiteAdapter {
  public:
    LoginResult login(Http& http, const SiteContext& site, const LoginInput& input) override {
        LoginResult result;
        // The answer says nothing reliable; the home page tells whether the site knows us.
        postSgameLogin(http, site, input, result.error);
        const std::string home = gbkPage(http, site.url("/index.php"), result.error);
        PageCursor page(home);
        page.between("datum", "\"");
        const std::string id(page.between("(", ")"));
        if (readNumber(id) > 0) {
            result.outcome = LoginResult::Outcome::Success;
            result.userId = id;
        }
        return result;
    }

    HistoryPage historyPage(Http& http, const SiteContext& site, int n) override {
        HistoryPage result;
        const std::string page =
            gbkPage(http, site.url(sgamePage(site) + "&page=" + std::to_string(n)), result.error);
        PageCursor rows(page);
        result.draws = isTenGame(site) ? readRows(rows, "em class='regular", cutResultRow)
                                       : readRows(rows, "kj_", cutDigitRow);
        dropEmptyRows(result.draws);
        return result;
    }

    PollResult poll(Http& http, const SiteContext& site) override {
        PollResult result;
        if (!readSgameBalance(http, site, result)) return result;
        const std::string game = gbkPage(http, site.url(sgamePage(site) + "&page=1"), result.error);
        PageCursor cursor(game);
        SiteDraw draw = isTenGame(site) ? cutResultRow(cursor) : cutDigitRow(cursor);
        if (!draw.issue.empty()) result.newest = std::move(draw);
        return result;
    }

    CountdownResult countdown(Http& http, const SiteContext& site) override {
        return sgameCountdown(http, site);
    }

    // The "28" sender sends whole stakes; the "10" sender the boxes 1..10 as typed.
    SubmitResult submit(Http& http, const SiteContext& site, const BetSlip& slip) override {
        if (slip.variant == 28)
            return submitSavepress(http, site, slip, pressList(slip.stakes), 17);
        if (slip.variant != 10) return {};
        std::vector<std::string> typed;
        for (int n = 1; n <= 10; ++n) typed.push_back(formValue(slip.boxes[n]));
        return submitSavepress(http, site, slip, pressList(typed), 16);
    }

    // Each row: its first cell (its class differs in the "10" game), the bet and the payout
    // in the next two spans, then the issue in the detail link.
    RecordResult betRecord(Http& http, const SiteContext& site) override {
        RecordResult result;
        const std::string page = gbkPage(
            http, site.url("/sgamerecord.php?act=" + site.gameCode + "&sid=3"), result.error);
        const std::string rowStart = isTenGame(site) ? "class='regular" : "hdeng";
        readRecordRows(result, page, rowStart, [&](PageCursor& rest) {
            BetRecord row;
            rest.between(rowStart, "'");
            row.bet = removeAll(rest.between("<span>", "</span>"), ",");
            row.won = removeAll(rest.between("<span>", "</span>"), ",");
            row.issue = recordIssue(rest);
            return row;
        });
        return result;
    }
};

}  // namespace

SiteAdapter& douWanSite() {
    static DouWanSite site;
    return site;
}

}  // namespace brennix
