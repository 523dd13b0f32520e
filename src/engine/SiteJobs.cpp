#include "engine/SiteJobs.h"

#include <chrono>

namespace brennix {

std::int64_t steadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

CaptchaOutcome CaptchaJob::operator()(Http& http) const {
    HttpResponse response = http.request(url, HttpMethod::Get);
    // A failed fetch shows an empty picture; the user clicks it to try again.
    if (response.failed()) return {serial, {}, response.error};
    if (response.body.size() > kMaxCaptchaBytes)
        return {serial, {}, "验证码图片" + std::string(kPageTooLarge)};
    return {serial, std::move(response.body), {}};
}

LoginResult LoginJob::operator()(Http& http) const {
    if (!site) return {};
    return site->login(http, context, input);
}

HistoryPageOutcome HistoryPageJob::operator()(Http& http) const {
    if (!site) return {page, {}};
    return {page, site->historyPage(http, context, page)};
}

// A poll whose first request could not be made asks nothing more: the other pages of a
// site that does not answer would only wait for their own time-outs.
PollOutcome PollJob::operator()(Http& http) const {
    PollOutcome out;
    if (!site) return out;
    out.poll = site->poll(http, context);
    if (!out.poll.error.empty()) return out;
    if (refreshCountdown) {
        const SiteClock now = clock ? clock : SiteClock(steadyMilliseconds);
        const std::int64_t start = now();
        out.countdown = site->countdown(http, context);
        const std::int64_t elapsed = now() - start;
        out.elapsedSeconds = elapsed > 0 ? elapsed / 1000 : 0;
        out.countdownAsked = true;
    }
    out.record = site->betRecord(http, context);
    out.recordAsked = true;
    return out;
}

SubmitOutcome SubmitJob::operator()(Http& http) const {
    SubmitOutcome out{slip, {}};
    if (!site) {
        out.result.error = "no site adapter for this game";
        return out;
    }
    out.result = site->submit(http, context, slip);
    return out;
}

}  // namespace brennix
