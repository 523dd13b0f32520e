/*
 * Builds the relief site's request addresses and claim form body, and runs the captcha, claim and
 * lottery requests through Http. Each function returns the answer's body or text.
 */
#include "relief/ReliefTools.h"

#include "core/Text.h"
#include "sites/SiteText.h"

namespace brennix {

std::string reliefCaptchaUrl(std::string_view base) {
    return std::string(base) + "/member/inc/getcode.asp";
}

std::string reliefClaimUrl(std::string_view base) {
    return std::string(base) + "/Earning/Jiuji.asp";
}

std::string reliefClaimBody(std::string_view captcha, int x, int y) {
    return "GetCode=" + formValue(captcha) + "&submit.x=" + std::to_string(x) +
           "&submit.y=" + std::to_string(y);
}

std::string reliefMessage(std::string_view answerText) {
    // Takes the text between the alert opening and the next single quote. An answer without an
    // alert yields the fixed fallback message.
    std::string alert = textBetween(answerText, "javascript>alert('", "'");
    return alert.empty() ? kReliefFallback : printableText(alert);
}

std::string fetchReliefCaptcha(Http& http, std::string_view base) {
    return http.request(reliefCaptchaUrl(base), HttpMethod::Get).body;
}

std::string claimRelief(Http& http, std::string_view base, std::string_view captcha) {
    // The click point is x from randomBetween(10, 100) and y from randomBetween(5, 16).
    const std::string body = reliefClaimBody(captcha, randomBetween(10, 100), randomBetween(5, 16));
    return reliefMessage(pageText(http.request(reliefClaimUrl(base), HttpMethod::Post, body).body));
}

std::string lotteryUrl(std::string_view siteHost) {
    return "http://" + std::string(siteHost) + "/game/gamebox/do.asp";
}

HttpResponse sendLottery(Http& http, std::string_view siteHost) {
    // Sends a fixed body with empty tid and bid, and returns the raw response for the caller to
    // read.
    return http.request(lotteryUrl(siteHost), HttpMethod::Post, "tid=&bid=&sid=1");
}

}  // namespace brennix
