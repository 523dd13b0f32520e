// 豆玩: five "28" games and the "10" game (GameCode "15") on one site. Its pages are GBK. A
// "28" row carries its digits in three "kj_" classes, a "10" row its result in an
// "em class='regular" class; the "state_" issue follows either.
#include "core/Text.h"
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
        const std::string body = "username=" + formValue(input.account) +
                                 "&pass=" + formValue(input.password) +
                                 "&vcode=" + formValue(input.captcha) + "&iskeep=0";
        // The answer says nothing reliable; the home page tells whether the site knows us.
        gbkPage(http, site.url("/slogin.php?act=login"), result.error, HttpMethod::Post, body);
        std::string home = gbkPage(http, site.url("/index.php"), result.error);
        cutBetween(home, "datum", "\"");
        std::string id = cutBetween(home, "(", ")");
        if (readNumber(id) > 0) {
            result.outcome = LoginResult::Outcome::Success;
            result.userId = id;
        }
        return result;
    }

    HistoryPage historyPage(Http& http, const SiteContext& site, int n) override {
        HistoryPage result;
        std::string page =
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
        std::string game = gbkPage(http, site.url(sgamePage(site) + "&page=1"), result.error);
        PageCursor cursor(game);
        SiteDraw draw = isTenGame(site) ? cutResultRow(cursor) : cutDigitRow(cursor);
        if (!draw.issue.empty()) result.newest = std::move(draw);
        return result;
    }

    CountdownResult countdown(Http& http, const SiteContext& site) override {
        return sgameCountdown(http, site);
    }

    SubmitResult submit(Http& http, const SiteContext& site, const BetSlip& slip) override {
        SubmitResult result;
        // The "28" sender sends whole stakes; the "10" sender the boxes 1..10 as typed.
        std::string press, random;
        if (slip.variant == 28) {
            press = pressList(slip.stakes);
            random = randomDigits(17);
        } else if (slip.variant == 10) {
            std::vector<std::string> typed;
            for (int n = 1; n <= 10; ++n) typed.push_back(formValue(slip.boxes[n]));
            press = pressList(typed);
            random = randomDigits(16);
        } else {
            return result;
        }
        const std::string body = "act=savepress&gtype=" + site.gameCode + "&no=" + slip.issue +
                                 "&press=" + press + "&total=" + slip.total;
        sendBet(http, site.url("/sgameservice.php?t=0." + random), body, result);
        return result;
    }

    RecordResult betRecord(Http& http, const SiteContext& site) override {
        RecordResult result;
        std::string page = gbkPage(
            http, site.url("/sgamerecord.php?act=" + site.gameCode + "&sid=3"), result.error);
        // The row's first cell positions each row (its class differs in the "10" game):
        // any "<span>" outside a row is no bet.
        const std::string rowStart = isTenGame(site) ? "class='regular" : "hdeng";
        readRecordRows(result, page, "class=\"record\"", rowStart, [&](std::string& rest) {
            BetRecord row;
            cutBetween(rest, rowStart, "'");
            row.bet = removeAll(cutBetween(rest, "<span>", "</span>"), ",");
            row.won = removeAll(cutBetween(rest, "<span>", "</span>"), ",");
            row.issue = cutBetween(rest, "&no=", "'");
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
