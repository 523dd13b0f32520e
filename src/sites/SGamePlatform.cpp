/*
 * Shared requests for the sites on the sgame platform. Each helper builds its address with
 * SiteContext::url, fetches GBK text through gbkPage and cuts a value out by markers. A request's
 * failure goes into the result's error field, or into the caller's for the login. The cut still
 * runs on whatever text came back.
 */
#include "sites/SGamePlatform.h"

#include "core/Text.h"
#include "sites/SiteForms.h"
#include "sites/SiteText.h"

namespace brennix {

// gameCode goes into the address as it stands, without form encoding.
std::string sgamePage(const SiteContext& site) { return "/sgame.php?act=" + site.gameCode; }

std::string postSgameLogin(Http& http, const SiteContext& site, const LoginInput& input,
                           std::string& error) {
    const std::string body = "username=" + formValue(input.account) +
                             "&pass=" + formValue(input.password) +
                             "&vcode=" + formValue(input.captcha) + "&iskeep=0";
    // The answer text is returned for the site's own success test; this helper does not judge it.
    return gbkPage(http, site.url("/slogin.php?act=login"), error, HttpMethod::Post, body);
}

bool readSgameBalance(Http& http, const SiteContext& site, PollResult& result) {
    const std::string account = gbkPage(http, site.url("/game.php"), result.error);
    PageCursor page(account);
    result.balance = removeAll(page.between("coin\">", "<"), ",");
    // A failed page or a missing "coin" marker leaves a cut that must still pass balancePasses, or
    // the poll ends here.
    result.balanceRead = balancePasses(result.balance);
    return result.balanceRead;
}

CountdownResult sgameCountdown(Http& http, const SiteContext& site) {
    CountdownResult result;
    const std::string text = gbkPage(http, site.url(sgamePage(site)), result.error);
    PageCursor page(text);
    result.seconds = std::string(page.between("kjSec = '", "'"));
    return result;
}

SubmitResult submitSavepress(Http& http, const SiteContext& site, const BetSlip& slip,
                             const std::string& press, int randomCount) {
    SubmitResult result;
    // The issue and total go in unencoded, and press must arrive already joined with "%2C"
    // separators, as pressList writes them.
    const std::string body = "act=savepress&gtype=" + site.gameCode + "&no=" + slip.issue +
                             "&press=" + press + "&total=" + slip.total;
    // The address ends "t=0." plus randomCount random digits. The answer text is dropped; only the
    // fields sendBet sets are returned.
    sendBet(http, site.url("/sgameservice.php?t=0." + randomDigits(randomCount)), body, result);
    return result;
}

// The cut moves the row's cursor past the closing "'", so the next cut of that row starts after
// the issue.
std::string recordIssue(PageCursor& row) { return std::string(row.between("&no=", "'")); }

}  // namespace brennix
