// 聚享游: two "28" games, "Luck28" under /luck28 and "Speed28" under /speed28. Its pages are
// GBK. The result table shows each digit as a "/num" + digit + ".gif" picture; the sum and
// the size/parity pictures ("/Luck28/numj", "numd", "numq") are removed first so that
// only the digits match. Login goes to the old host (SiteHost with "game" read as "old").
#include "core/Text.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteForms.h"
#include "sites/SiteText.h"

namespace brennix {
namespace {

constexpr const char* kIssueCell = "\"a1\">";

std::string gameFolder(const SiteContext& site) {
    return site.gameCode == "Speed28" ? "/speed28" : "/luck28";
}

// An index page with the pictures that are not digits removed; its rows are read after
// the table's "tablebox".
std::string withoutSignPictures(std::string page, const SiteContext& site) {
    for (const char* picture : {"/numj", "/numd", "/numq"})
        page = removeAllNoCase(page, "/" + site.gameCode + picture);
    return page;
}

SiteDraw cutDraw(PageCursor& page) {
    auto digits = cutThree(page, "/num", ".gif");
    const std::string_view issue = page.between("/list.php?a=", "\"");
    return checkedDraw(issue, digits[0], digits[1], digits[2]);
}

class JuXiangYouSite final : public SiteAdapter {
  public:
    LoginResult login(Http& http, const SiteContext& site, const LoginInput& input) override {
        LoginResult result;
        const std::string oldHost = replaceAllNoCase(site.host, "game", "old");
        const std::string body = "tbUserAccount=" + formValue(input.account) +
                                 "&tbUserPwd=" + formValue(input.password) +
                                 "&isChkCode=1&tbUserCode=" + formValue(input.captcha) + "&key=0." +
                                 randomDigits(17);
        // The answer says nothing reliable; the game page tells whether the site knows us.
        gbkPage(http, "http://" + oldHost + "/login.php?act=loginDo", result.error,
                HttpMethod::Post, body);
        const std::string home = gbkPage(http, site.url("/luck28/index.php"), result.error);
        const std::string id = textBetween(home, "ID:", "<");
        if (readNumber(id) > 0) {
            result.outcome = LoginResult::Outcome::Success;
            result.userId = id;
        }
        return result;
    }

    HistoryPage historyPage(Http& http, const SiteContext& site, int n) override {
        HistoryPage result;
        const std::string page = withoutSignPictures(
            gbkPage(http, site.url(gameFolder(site) + "/index.php?p=" + std::to_string(n)),
                    result.error),
            site);
        PageCursor rows(page);
        rows.between("tablebox", ">");
        result.draws = readRows(rows, "/num", cutDraw);
        dropEmptyRows(result.draws);
        return result;
    }

    PollResult poll(Http& http, const SiteContext& site) override {
        PollResult result;
        // Balance and draw come from the one index page.
        const std::string text =
            gbkPage(http, site.url(gameFolder(site) + "/index.php?p=1"), result.error);
        result.balance = removeAll(textBetween(text, "udou-color\">", "<"), ",");
        result.balanceRead = balancePasses(result.balance);
        if (!result.balanceRead) return result;
        const std::string page = withoutSignPictures(text, site);
        PageCursor cursor(page);
        cursor.between("tablebox", ">");
        SiteDraw draw = cutDraw(cursor);
        if (!draw.issue.empty()) result.newest = std::move(draw);
        return result;
    }

    CountdownResult countdown(Http& http, const SiteContext& site) override {
        CountdownResult result;
        // The site's own address of this page has the double "/".
        const std::string page =
            gbkPage(http, site.url(gameFolder(site) + "//index.php"), result.error);
        result.seconds = textBetween(page, "timeLimit(", ")");
        return result;
    }

    SubmitResult submit(Http& http, const SiteContext& site, const BetSlip& slip) override {
        SubmitResult result;
        if (slip.variant != 28) return result;  // the site has only "28" games
        const std::string& code = site.gameCode;
        std::string body = "geetest_challenge=&geetest_validate=&geetest_seccode=";
        for (std::size_t n = 0; n < slip.stakes.size(); ++n) {
            const long long stake = slip.stakes[n];
            body += checkboxItem(
                "tb" + code + "Chk%5B" + std::to_string(n) + "%5D=on",
                "tb" + code + "Value%5B%5D=", stake == 0 ? std::string() : stakeText(stake));
        }
        sendBet(http, site.url(gameFolder(site) + "/betting.php?a=" + slip.issue), body, result);
        return result;
    }

    RecordResult betRecord(Http& http, const SiteContext& site) override {
        RecordResult result;
        const std::string text =
            gbkPage(http, site.url(gameFolder(site) + "/my.php"), result.error);
        // The rows follow the table's "tablebox"; a page without it is read from its start.
        PageCursor table(text);
        table.between("tablebox", ">");
        readRecordRows(result, table.rest(), kIssueCell, [](PageCursor& rest) {
            BetRecord row;
            row.issue = std::string(rest.between(kIssueCell, "<"));
            row.bet = removeAll(rest.between("\"a4\">", "<"), ",");
            rest.between("\"a5\">", "s");
            row.won = removeAll(rest.between(">", "<"), ",");
            return row;
        });
        return result;
    }
};

}  // namespace

SiteAdapter& juXiangYouSite() {
    static JuXiangYouSite site;
    return site;
}

}  // namespace brennix
