// PC蛋蛋 ("pc28"): a login form with the page's three hidden values, the result page
// "/play/pgl.aspx" for history, poll and countdown, and the two-step bet form with its
// withdraw count. The GET of the result page comes as UTF-8; every other page is GBK.
#include "core/Text.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteForms.h"
#include "sites/SiteText.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace brennix {
namespace {

constexpr const char* kRowMarker = "chkResult('";

std::string twoDigits(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02u", value % 100);
    return text;
}

// The round open for bets: the newest draw's time ("12-31 23:58", no year) in `year`, five
// minutes on, written "2017-01-01+00%3A03"; "" when the text is no date.
std::string pcRoundTime(const std::string& drawTime, int year) {
    using namespace std::chrono;
    int month = 0, day = 0, hour = 0, minute = 0;
    const int read = std::sscanf(drawTime.c_str(), "%d-%d %d:%d", &month, &day, &hour, &minute);
    if (read < 2 || month < 1 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return {};
    const year_month_day date{std::chrono::year{year},
                              std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    if (!date.ok()) return {};
    const auto at = sys_days{date} + hours{hour} + minutes{minute + 5};
    const sys_days midnight = floor<days>(at);
    const year_month_day round{midnight};
    const hh_mm_ss clock{at - midnight};
    return std::to_string(static_cast<int>(round.year())) + "-" +
           twoDigits(static_cast<unsigned>(round.month())) + "-" +
           twoDigits(static_cast<unsigned>(round.day())) + "+" +
           twoDigits(static_cast<unsigned>(clock.hours().count())) + "%3A" +
           twoDigits(static_cast<unsigned>(clock.minutes().count()));
}

int localYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// A cell's value: the text between the ">" that closes the marker's tag and the next "<",
// spaces and commas removed (the page writes `"#FFFFFF"> 1,974<` and `"#FFFFFF">1,974<`).
// The page continues from that "<"; "" when the marker is missing.
std::string cellAfter(PageCursor& page, std::string_view marker) {
    if (!page.skipPast(marker)) return {};
    return removeAll(removeAll(page.between(">", "<"), " "), ",");
}

// The status of a record row: after "chkStatus(" and one more character, the text before
// the next ")" without its last character; "0" is none.
std::string rowStatus(PageCursor& page) {
    if (!page.skipPast("chkStatus(")) return {};
    page.skipGbkBytes(1);
    std::string status(page.upTo(")"));
    if (!status.empty()) status.pop_back();
    return status == "0" ? std::string() : status;
}

// The digits of a result text "3 + 5 + 8 ": characters 1, 2 and the last once the pluses
// and spaces are gone.
SiteDraw resultDraw(std::string_view issue, std::string_view result) {
    return checkedDrawAt(issue, keptEnds(result, "+ ", 2, 1), 1, 2, -1);
}

class PcDanDanSite final : public SiteAdapter {
  public:
    LoginResult login(Http& http, const SiteContext& site, const LoginInput& input) override {
        LoginResult result;
        const std::string text = gbkPage(http, site.url("/nologin.aspx"), result.error);
        // The first three value attributes: page state, its generator, the withdraw count.
        PageCursor form(text);
        const std::string state(form.between("value=\"", "\""));
        const std::string generator(form.between("value=\"", "\""));
        const std::string withdraw(form.between("value=\"", "\""));
        const std::string body =
            "__VIEWSTATE=" + formValue(state) + "&__VIEWSTATEGENERATOR=" + formValue(generator) +
            "&Head2%24WithdrawCount=" + formValue(withdraw) +
            "&txt_UserName=" + formValue(input.account) + "&txt_PWD=" + formValue(input.password) +
            "&txt_VerifyCode=" + formValue(input.captcha) + "&FromUrl=http%3A%2F%2F" + site.host +
            "%2F&SMONEY=ABC&Login_Submit.x=" + std::to_string(randomBetween(20, 54)) +
            "&Login_Submit.y=" + std::to_string(randomBetween(10, 25));
        gbkPage(http, site.url("/nologin.aspx"), result.error, HttpMethod::Post, body);
        const std::string page = utf8Page(http, site.url("/play/pgl.aspx"), result.error);
        const std::string id = textBetween(page, "USERID=", "\"");
        if (readNumber(id) > 0) {
            result.outcome = LoginResult::Outcome::Success;
            result.userId = id;
        }
        return result;
    }

    HistoryPage historyPage(Http& http, const SiteContext& site, int page) override {
        HistoryPage result;
        const std::string body =
            "__VIEWSTATE=" + formValue(site.pageState) +
            "&soundshow=&reloadshow=2&CurrentPageIndex=" + std::to_string(page);
        std::string text =
            gbkPage(http, site.url("/play/pgl.aspx"), result.error, HttpMethod::Post, body);
        if (text.find("nologin.aspx") != std::string::npos) {
            result.stop = true;
            result.stopMessage = "不具备双IP登录条件,请登录";
            return result;
        }
        // Rows without a result lose their marker.
        for (const char* pending :
             {"chkStatus('0', '", "chkStatus('', '", "chkResult('0', '", "chkResult('', '"})
            text = removeAll(text, pending);
        PageCursor rows(text);
        result.draws = readRows(rows, kRowMarker, [](PageCursor& rest) {
            // The issue cell stands 219 bytes before the result link.
            rest.backBytesBefore(kRowMarker, 219);
            const std::string_view issue = rest.between(">", "<");
            return resultDraw(issue, rest.between(kRowMarker, "="));
        });
        dropEmptyRows(result.draws);
        return result;
    }

    PollResult poll(Http& http, const SiteContext& site) override {
        PollResult result;
        const std::string text = utf8Page(http, site.url("/play/pgl.aspx"), result.error);
        PageCursor page(text);
        page.between("金蛋", "<");
        result.balance = removeAll(page.between(">", "<"), ",");
        result.balanceRead = balancePasses(result.balance);
        if (!result.balanceRead) return result;
        // Rounds still open come first and carry no result.
        while (page.skipPast("chkResult('', '-1')")) {
        }
        result.pcRoundId = page.between("chkwin('0', '", "'");
        const std::string_view issue = page.between("#FFFaC7\">", "<");
        page.between("bgcolor=", "\"");
        const std::string drawTime(page.between(">", "<"));
        result.newest = resultDraw(issue, page.between(kRowMarker, "="));
        result.pcRoundTime =
            pcRoundTime(drawTime, site.networkYear ? site.networkYear : localYear());
        return result;
    }

    CountdownResult countdown(Http& http, const SiteContext& site) override {
        CountdownResult result;
        const std::string text = utf8Page(http, site.url("/play/pgl.aspx"), result.error);
        PageCursor page(text);
        if (!page.skipPast(",1000)")) return result;
        result.seconds = std::string(page.between("GetRTime(", ")"));
        return result;
    }

    SubmitResult submit(Http& http, const SiteContext& site, const BetSlip& slip) override {
        SubmitResult result;
        const std::string roundId = formValue(site.pcRoundId);
        const std::string betUrl = site.url("/play/pg28Insert.aspx?LID=" + roundId);
        std::string pageError;
        const std::string form = gbkPage(http, betUrl, pageError);
        const std::string withdrawMarker = "Head2_WithdrawCount\" value=\"";
        if (!pageError.empty() || form.find(withdrawMarker) == std::string::npos)
            return formPageMissing(pageError, "提款次数");
        const std::string withdraw = textBetween(form, withdrawMarker, "\"");
        const std::string body = "LID=" + roundId + "&CTIME=" + site.pcRoundTime +
                                 "&Cheat=CAE&isdb_p=0&ALLSMONEY=" + separatedAmounts(slip.stakes) +
                                 "&SMONEYSUM=" + formattedTotal(slip.total) +
                                 "&lastgain=&_issue=" + formValue(slip.issue) +
                                 "&isdb=1&Head2%24WithdrawCount=" + formValue(withdraw) +
                                 "&SMONEYY=ALD" + checkboxMarks(slip.stakes);
        const std::string answer =
            sendBet(http, site.url("/play/pg28InsertDo.aspx"), body, result, true);
        result.message = textBetween(answer, "msg=\"", "\"");
        return result;
    }

    RecordResult betRecord(Http& http, const SiteContext& site) override {
        RecordResult result;
        const std::string page = gbkPage(http, site.url("/play/pgMy28.aspx"), result.error);
        readRecordRows(result, page, "FFFaC7", [](PageCursor& rest) {
            BetRecord row;
            row.issue = cellAfter(rest, "FFFaC7");
            row.status = rowStatus(rest);
            row.bet = cellAfter(rest, "FFFFFF");
            row.won = removeAll(rest.between("<td>", "<"), ",");
            return row;
        });
        return result;
    }
};

}  // namespace

SiteAdapter& pcDanDanSite() {
    static PcDanDanSite site;
    return site;
}

}  // namespace brennix
