/*
 * Answers the bet decision's request for a remainder group. It looks up the game's service codes
 * and fetches the service's answer on a worker through the runner. Back in groupFor, it checks the
 * predicted issue against the history before logging the three chances and returning "3" plus the
 * winning remainder. A blank address or a missing runner hands done "" at once. A game without
 * codes never calls done.
 */
#include "sites/OutsidePrediction.h"

#include "core/DrawHistory.h"
#include "core/MessageLog.h"
#include "core/Text.h"

namespace brennix {

// The issue argument is not used; groupFor instead compares the service's issue with the history's
// newest issue plus one.
void RemainderPredictionService::requestPrediction(
    const std::string& /*issue*/, std::function<void(const std::string& group)> done) {
    const std::optional<RemainderCodes> codes = remainderCodes(m_c.gameId());
    if (!codes) {
        // The round waits for an answer that never comes: it is not staked.
        if (m_c.messageBox) m_c.messageBox(kRemainderUnsupported);
        return;
    }
    const std::string base = outsideBase(m_c.address ? m_c.address() : "");
    if (base.empty() || !m_runner) {
        // The flag keeps this line to one per service object, yet done("") still runs on every
        // request, so the round goes on with the board unchanged.
        if (!m_offNoticed)
            m_c.log.log("三余平压未使用预测网站: config.ini 的 [setting] predictionsite 未设置",
                        colour::kGrey);
        m_offNoticed = true;
        done("");
        return;
    }
    const RemainderCodes request = *codes;
    // The worker lambda captures this, so the service must outlive every pending request; the step
    // it returns carries the prediction by value to the callback.
    m_runner([this, base, request, done](Http& http) -> BackgroundStep {
        RemainderPrediction prediction = fetchRemainderPrediction(http, base, request);
        return [this, prediction, done] { done(groupFor(prediction)); };
    });
}

std::string RemainderPredictionService::groupFor(const RemainderPrediction& p) {
    if (!p.error.empty()) m_c.log.log("3余预测网站无法访问: " + p.error, colour::kGrey);
    // An example: a newest history issue of 812345 expects 812346; an empty history expects issue
    // 1.
    const long long next = (m_c.history.rowCount() > 0 ? m_c.history.issue(0) : 0) + 1;
    if (readWhole(p.issue) != next) {
        m_c.log.log(kRemainderMismatch, colour::kPurple);
        return {};
    }
    m_c.log.log("期号：" + p.issue + " 3余出现几率0:" + p.p0 + " 1:" + p.p1 + " 2:" + p.p2,
                colour::kNavy);
    const int choice = remainderChoice(p);
    // Choice 1 gives "31"; a tie (-1) gives "", the same as a mismatch.
    return choice < 0 ? std::string() : "3" + std::to_string(choice);
}

}  // namespace brennix
