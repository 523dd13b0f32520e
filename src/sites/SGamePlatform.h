#pragma once
// The "sgame" platform that 得胜 and 豆玩 both run: the requests and cuts the two sites
// share. What differs (the login's success test, the result rows, the record rows) stays in
// each site's adapter.

#include "sites/Http.h"
#include "sites/SiteAdapter.h"
#include "sites/SiteText.h"

#include <string>

namespace brennix {

// The result page of the selected game, "/sgame.php?act=" + GameCode.
std::string sgamePage(const SiteContext& site);
// Posts the login form and gives the answer as text.
std::string postSgameLogin(Http& http, const SiteContext& site, const LoginInput& input,
                           std::string& error);
// The poll's first step: the coins on "/game.php"; false when the balance ends the poll.
bool readSgameBalance(Http& http, const SiteContext& site, PollResult& result);
// The seconds left, from the game's result page.
CountdownResult sgameCountdown(Http& http, const SiteContext& site);
// Posts the savepress bet form with `press` (the amounts already separated) and the
// slip's total; the address carries `randomCount` random digits.
SubmitResult submitSavepress(Http& http, const SiteContext& site, const BetSlip& slip,
                             const std::string& press, int randomCount);
// The issue of a record row, cut "&no=" to "'" after its amounts.
std::string recordIssue(PageCursor& row);

}  // namespace brennix
