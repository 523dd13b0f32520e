#pragma once
// The coin relief tools of the menu "(&G)获取游戏币" for the partner site 芝麻西西:
// claiming the daily relief coins with a captcha, and the lottery request. Each call
// blocks on its request; the window runs them on a worker.

#include "sites/Http.h"

#include <string>
#include <string_view>

namespace brennix {

inline constexpr const char* kReliefFallback = "今天已领取完毕!明天再来吧";
inline constexpr const char* kReliefMenu = "(&G)获取游戏币";
inline constexpr const char* kReliefMenuClaim = "芝麻西西领救济    ";  // ends in four spaces
inline constexpr const char* kReliefMenuLottery = "芝麻西西抽奖";

// `base` is the partner site's address as outsideBase gives it ("http://host[:port]").
std::string reliefCaptchaUrl(std::string_view base);
std::string reliefClaimUrl(std::string_view base);
// "GetCode=" + the typed captcha (form-encoded as GBK) + "&submit.x=" + x + "&submit.y=" + y.
std::string reliefClaimBody(std::string_view captcha, int x, int y);
// The alert of the claim's answer page (printable), or the fixed message when it has none.
std::string reliefMessage(std::string_view answerText);

// The captcha picture's bytes (empty when the request failed).
std::string fetchReliefCaptcha(Http& http, std::string_view base);
// "领取": posts the claim form (the button's click point drawn at random) and gives the
// text to show.
std::string claimRelief(Http& http, std::string_view base, std::string_view captcha);

// "芝麻西西抽奖": "http://" + SiteHost + "/game/gamebox/do.asp" with "tid=&bid=&sid=1".
std::string lotteryUrl(std::string_view siteHost);
HttpResponse sendLottery(Http& http, std::string_view siteHost);

}  // namespace brennix
