// 魔豆皮: the four games "mdpjs28", "mdpjnd28", "mdpbj28" and "mdpbt28" on one site, no
// captcha. The "mdpbt28" game counts in units of 0.00000001: its balance is shown as that
// many coins and its total is sent back as the decimal the site shows.
#include "core/Text.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteForms.h"
#include "sites/SiteText.h"

namespace brennix {
namespace {

constexpr const char* kRowMarker = "formatStr('";
constexpr int kBitPlaces = 8;

bool isBit(const SiteContext& site) { return site.gameId == "mdpbt28"; }

std::string resultsPath(const SiteContext& site, int page) {
    return "/btc28/index.php?g28=" + site.gameCode + "&paginal=" + std::to_string(page) +
           "&limit=20";
}

// The script's own "formatStr(v" and the open round's "formatStr('++" are no rows.
std::string preparedResults(std::string page) {
    page = replaceAll(page, "formatStr(v", ",");
    return replaceAll(page, "formatStr('++", ",");
}

// One row: formatStr('3+5+8=16','time','issue'): characters 1, 3 and 5 of the result, the
// second quoted value after it is the issue.
SiteDraw resultRow(PageCursor& page) {
    const std::string_view result = page.between(kRowMarker, "=");
    page.between("','", "'");
    const std::string_view issue = page.between("','", "'");
    return checkedDrawAt(issue, result, 1, 3, 5);
}

// A decimal text shifted `places` places to the left of the point, rounded to the
// nearest whole number ("0.00012345" -> "12345", "0.00000029" -> "29"); "" when the text
// does not start with a number.
std::string shiftedWhole(std::string_view text, int places) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    std::string whole, fraction;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') whole += text[at++];
    if (at < text.size() && text[at] == '.')
        while (++at < text.size() && text[at] >= '0' && text[at] <= '9') fraction += text[at];
    if (whole.empty() && fraction.empty()) return {};
    fraction.resize(static_cast<std::size_t>(places) + 1, '0');
    std::string digits = whole + fraction.substr(0, static_cast<std::size_t>(places));
    // Round half up on the first dropped digit.
    if (fraction.back() >= '5') {
        int i = static_cast<int>(digits.size()) - 1;
        for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i)
            digits[static_cast<std::size_t>(i)] = '0';
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[static_cast<std::size_t>(i)];
    }
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? "0" : digits.substr(first);
}

// A whole number of 0.00000001 units as the decimal the site shows: "5" -> "0.00000005",
// "123456789" -> "1.23456789".
std::string bitDecimal(std::string_view total) {
    std::string digits = digitsOnly(total.substr(0, total.find('.')));
    if (digits.size() <= static_cast<std::size_t>(kBitPlaces))
        digits.insert(0, static_cast<std::size_t>(kBitPlaces) + 1 - digits.size(), '0');
    digits.insert(digits.size() - kBitPlaces, ".");
    return digits;
}

// A record amount: its digits; "mdpbt28" shows decimals, read like its balance so that
// "0.0000105" is 1050 units and not 105.
std::string coins(const SiteContext& site, std::string_view shown) {
    return isBit(site) ? shiftedWhole(removeAll(shown, ","), kBitPlaces) : digitsOnly(shown);
}

class MoDouPiSite final : public SiteAdapter {
  public:
    LoginResult login(Http& http, const SiteContext& site, const LoginInput& input) override {
        LoginResult result;
        const std::string body = "do=login&email=" + formValue(input.account) +
                                 "&pwd=" + formValue(input.password) + "&rember=0&tmp=0." +
                                 randomDigits(16);
        const std::string answer = gbkPage(http, site.url("/member/account/sysexit.php"),
                                           result.error, HttpMethod::Post, body);
        const auto items = splitText(answer, "|");
        if (items.size() > 1 && readNumber(items[1]) > 0) {
            result.outcome = LoginResult::Outcome::Success;
            result.userId = items[1];
        }
        return result;
    }

    HistoryPage historyPage(Http& http, const SiteContext& site, int page) override {
        HistoryPage result;
        std::string text =
            preparedResults(gbkPage(http, site.url(resultsPath(site, page)), result.error));
        PageCursor rows(text);
        result.draws = readRows(rows, kRowMarker, resultRow);
        dropEmptyRows(result.draws);
        return result;
    }

    PollResult poll(Http& http, const SiteContext& site) override {
        PollResult result;
        const std::string url =
            site.url("/member/account/pubuserinfo.php?tmp=0." + randomDigits(16));
        const std::string text =
            gbkPage(http, url, result.error, HttpMethod::Post, "tmp=0." + randomDigits(16));
        PageCursor info(text);
        std::string_view cut = info.between("lightorange\">", "<");
        if (!isBit(site)) cut = info.between("lightorange\">", "<");
        const std::string shown = removeAll(cut, ",");
        // The check looks at the text the page shows: an empty one ends the poll even for
        // "mdpbt28", whose conversion would otherwise turn it into a valid "0".
        result.balanceRead = balancePasses(shown);
        result.balance = isBit(site) ? shiftedWhole(shown, kBitPlaces) : shown;
        if (!result.balanceRead) return result;
        const std::string page =
            preparedResults(gbkPage(http, site.url(resultsPath(site, 1)), result.error));
        PageCursor cursor(page);
        result.newest = resultRow(cursor);
        return result;
    }

    CountdownResult countdown(Http& http, const SiteContext& site) override {
        CountdownResult result;
        const std::string page =
            gbkPage(http,
                    site.url("/btc28/index.php?do=issueInfo&g28=" + site.gameCode + "&n=0." +
                             randomDigits(16)),
                    result.error);
        result.seconds = textBetween(page, "countDown\":", ",");
        return result;
    }

    SubmitResult submit(Http& http, const SiteContext& site, const BetSlip& slip) override {
        SubmitResult result;
        const std::string path = isBit(site) ? "/btc28/index.php?do=saveAdd&g28="
                                             : "/btc28/index.php?do=saveAddMdp&g28=";
        std::string items;
        for (long long stake : slip.stakes)
            items += checkboxItem("checkboxd=checkbox", "mdp_coin=",
                                  stake == 0 ? std::string() : formattedTotal(stakeText(stake)));
        const std::string total = isBit(site) ? bitDecimal(slip.total) : formattedTotal(slip.total);
        const std::string body = "open_prize_time=" + timestampText(true) +
                                 "&depend_parent=0&str_mdp_coin=" + separatedAmounts(slip.stakes) +
                                 "&lastgain=&_issue=" + formValue(slip.issue) +
                                 "&now_total=" + total + "&formhash=" + items;
        sendBet(http, site.url(path + site.gameCode), body, result);
        return result;
    }

    RecordResult betRecord(Http& http, const SiteContext& site) override {
        RecordResult result;
        const std::string page =
            gbkPage(http, site.url("/btc28/mylist.php?g28=" + site.gameCode), result.error);
        readRecordRows(result, page, "ul_", [&](PageCursor& rest) {
            BetRecord row;
            row.issue = std::string(rest.between("ul_", "\""));
            row.bet = coins(site, rest.between("luck_06\">", "<"));
            row.won = coins(site, rest.between("luck_06\">", "<"));
            return row;
        });
        return result;
    }
};

}  // namespace

SiteAdapter& moDouPiSite() {
    static MoDouPiSite site;
    return site;
}

}  // namespace brennix
