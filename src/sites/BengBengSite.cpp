// 蹦蹦网: the "28" games "bbxy28" (codes "luck" and "sfluck") and the "16" game "bbkx16"
// (code "happy"). One game page per code serves history, poll and countdown; the bet form
// carries a hidden value from the bet page. Its poll has no balance check: an empty
// balance is shown and the draw is still read.
#include "core/Text.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteForms.h"
#include "sites/SiteText.h"

namespace brennix {
namespace {

constexpr const char* kDiceMarker = "/images2/games/16/";
constexpr const char* kHiddenMarker = "<input type='hidden' value='";
constexpr const char* kIssueCell = "<li class=\"mylist1\">";

bool isSixteen(const SiteContext& site) { return site.gameId == "bbkx16"; }

// The game page of the code ("/luck.php", "/sfluck.php", "/happy.php").
std::string gamePath(const SiteContext& site) {
    return "/" + (isSixteen(site) ? std::string("happy") : site.gameCode) + ".php";
}

// One "28" row: the result cell stands within 199 bytes before the row marker.
SiteDraw luckRow(PageCursor& page, const std::string& marker) {
    page.backBytesBefore(marker, 199);
    const std::string result = keptEnds(page.between("a3\">", "="), " ", 5, 1);
    const std::string_view issue = page.between("luckNO=", "\"");
    return checkedDrawAt(issue, result, 3, 5, -1);
}

SiteDraw happyRow(PageCursor& page) {
    auto dice = cutThree(page, kDiceMarker, ".gif");
    const std::string_view issue = page.between("happyNO=", "\"");
    return checkedDraw(issue, dice[0], dice[1], dice[2]);
}

// The "28" row marker; the "sfluck" page is first cut after its first marker.
std::string luckMarker(const SiteContext& site, PageCursor& page) {
    if (site.gameCode != "sfluck") return "number_";
    page.skipPast("third_");
    return "third_";
}

class BengBengSite final : public SiteAdapter {
  public:
    LoginResult login(Http& http, const SiteContext& site, const LoginInput& input) override {
        LoginResult result;
        const std::string body = "act=login&tbUserAccount=" + formValue(input.account) +
                                 "&tbUserPwd=" + formValue(input.password) +
                                 "&tbCode=&nextAutoLogin=1&re=http%3A//" + site.host + "&key=0." +
                                 randomDigits(15);
        const std::string answer =
            gbkPage(http, site.url("/login.php"), result.error, HttpMethod::Post, body);
        // The answer's message is JSON-escaped: "u529f" (功) or "u4e86" (了) mean success.
        if (answer.find("u529f") == std::string::npos && answer.find("u4e86") == std::string::npos)
            return result;
        const std::string page = gbkPage(http, site.url("/luck.php"), result.error);
        result.outcome = LoginResult::Outcome::Success;
        result.userId = textBetween(page, "userIndex.php\">", "<");
        return result;
    }

    HistoryPage historyPage(Http& http, const SiteContext& site, int page) override {
        HistoryPage result;
        std::string text =
            gbkPage(http, site.url(gamePath(site) + "?p=" + std::to_string(page)), result.error);
        if (!isSixteen(site)) text = removeAll(text, " bjcolor");
        PageCursor rows(text);
        if (isSixteen(site)) {
            result.draws = readRows(rows, kDiceMarker, happyRow);
        } else {
            const std::string marker = luckMarker(site, rows);
            result.draws =
                readRows(rows, marker, [&](PageCursor& rest) { return luckRow(rest, marker); });
        }
        dropEmptyRows(result.draws);
        return result;
    }

    PollResult poll(Http& http, const SiteContext& site) override {
        PollResult result;
        const std::string text =
            removeAll(gbkPage(http, site.url(gamePath(site)), result.error), " bjcolor");
        PageCursor page(text);
        page.skipPast("userAccess.php\">");
        result.balance = removeAll(page.between(">", "<"), ",");
        result.balanceRead = true;  // no balance check on this site
        if (isSixteen(site)) {
            result.newest = happyRow(page);
        } else {
            const std::string marker = luckMarker(site, page);
            result.newest = luckRow(page, marker);
        }
        return result;
    }

    CountdownResult countdown(Http& http, const SiteContext& site) override {
        CountdownResult result;
        const std::string page = gbkPage(http, site.url(gamePath(site)), result.error);
        result.seconds = textBetween(page, "parseInt(\"", "\"");
        return result;
    }

    SubmitResult submit(Http& http, const SiteContext& site, const BetSlip& slip) override {
        return isSixteen(site) ? submitSixteen(http, site, slip) : submitLuck(http, site, slip);
    }

    RecordResult betRecord(Http& http, const SiteContext& site) override {
        RecordResult result;
        const std::string path =
            isSixteen(site) ? std::string("/happyMyList.php") : "/" + site.gameCode + "MyList.php";
        const std::string page = gbkPage(http, site.url(path), result.error);
        readRecordRows(result, page, kIssueCell, [](PageCursor& rest) {
            BetRecord row;
            row.issue = std::string(rest.between(kIssueCell, "<"));
            row.bet = removeAll(rest.between("<li class=\"mylist4\">", "<"), ",");
            row.won = removeAll(rest.between("<li class=\"mylist5\">", "<"), ",");
            return row;
        });
        return result;
    }

  private:
    // Fetches the bet page for its hidden value, then posts `items` to `postUrl`; without
    // the value the form would be refused, so nothing is posted.
    static SubmitResult send(Http& http, const std::string& betUrl, const std::string& postUrl,
                             const std::string& fixed, const std::string& items) {
        std::string pageError;
        const std::string form = gbkPage(http, betUrl, pageError);
        const std::string hidden = textBetween(form, kHiddenMarker, "'");
        if (!pageError.empty() || hidden.empty()) return formPageMissing(pageError, "隐藏值");
        const std::string body = "hearchen=" + formValue(hidden) + fixed + items +
                                 "&x=" + std::to_string(randomBetween(20, 60)) +
                                 "&y=" + std::to_string(randomBetween(10, 21));
        SubmitResult result;
        sendBet(http, postUrl, body, result);
        return result;
    }

    static SubmitResult submitLuck(Http& http, const SiteContext& site, const BetSlip& slip) {
        const std::string betUrl =
            site.url("/" + site.gameCode + "Insert.php?luckNO=" + formValue(slip.issue));
        std::string items;
        for (int n = 0; n < 28; ++n) {
            const long long stake = slip.stakes[static_cast<std::size_t>(n)];
            items += bracketItem(n, stake == 0 ? std::string() : stakeText(stake));
        }
        return send(http, betUrl, betUrl + "&act=invest",
                    "&hearyessss=hearyessss&tbCodeJiuji=&select2=1&payType=1", items);
    }

    // The "16" form lists the numbers 3 to 10 and then 18 down to 11, with the box texts
    // as typed.
    static SubmitResult submitSixteen(Http& http, const SiteContext& site, const BetSlip& slip) {
        const std::string betUrl = site.url("/happyInsert.php?happyNO=" + formValue(slip.issue));
        std::string items;
        auto add = [&](int n) {
            items += bracketItem(n, formValue(slip.boxes[static_cast<std::size_t>(n)]));
        };
        for (int n = 3; n <= 10; ++n) add(n);
        for (int n = 18; n >= 11; --n) add(n);
        return send(http, betUrl, betUrl,
                    "&hearchen1=33&hearnew=old&hearyes=bbb&tbCodeJiuji=&select2=1&payType=1",
                    items);
    }
};

}  // namespace

SiteAdapter& bengBengSite() {
    static BengBengSite site;
    return site;
}

}  // namespace brennix
