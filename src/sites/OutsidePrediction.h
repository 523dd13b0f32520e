#pragma once
// "三余平压" through the prediction service: the bet decision asks for the coming issue,
// the service's answer is read on a worker, checked against the history on the engine's
// thread and logged, and the remainder class with the highest chance goes back to the
// decision ("30", "31" or "32"; "" leaves the board as it is). A game the service does not
// cover shows a message and the round is not staked.

#include "betting/BetSources.h"
#include "sites/BackgroundWork.h"
#include "sites/OutsideSources.h"

#include <functional>
#include <string>

namespace brennix {

class DrawHistory;
class MessageLog;

inline constexpr const char* kRemainderUnsupported = "此游戏暂不支持3余平压";
inline constexpr const char* kRemainderMismatch = "预测期号与网站期号不符，本局不投注";

class RemainderPredictionService final : public RemainderPredictionSource {
  public:
    struct Context {
        const DrawHistory& history;
        MessageLog& log;
        std::function<std::string()> gameId;
        std::function<std::string()> address;  // the prediction service's setting, read now
        std::function<void(const std::string&)> messageBox;  // a box titled "提示"
    };
    explicit RemainderPredictionService(Context context) : m_c(std::move(context)) {}

    void setRunner(BackgroundRunner runner) { m_runner = std::move(runner); }

    void requestPrediction(const std::string& issue,
                           std::function<void(const std::string& group)> done) override;

    // The checks, the log lines and the choice for one answer, on the engine's thread.
    std::string groupFor(const RemainderPrediction& prediction);

  private:
    Context m_c;
    BackgroundRunner m_runner;
    bool m_offNoticed = false;  // the "no address" line is written once
};

}  // namespace brennix
