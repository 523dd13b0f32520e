#pragma once
// What automatic betting needs from a game site, as interfaces the site adapters fill.
// The test game needs none of them: it submits, records and settles locally.

#include <array>
#include <functional>
#include <optional>
#include <string>

namespace brennix {

// The user's most recent bet as the site reports it (commas already removed).
struct BetRecord {
    std::string issue;
    std::string bet;
    std::string won;
    std::string status;  // "-" for every site but PC蛋蛋; empty reads as "-"
};

// One bet as the board holds it when it is sent.
struct BetSlip {
    int variant = 28;                    // 28, 16 or 10: which sender
    std::array<std::string, 28> boxes;   // the box texts as typed
    std::array<long long, 28> stakes{};  // the box amounts cut to whole numbers
    std::string issue;                   // the issue after the newest draw
    std::string total;                   // the board total in the number form
    double ev = 0;                       // expected payout minus the coins staked
};

class BetSubmitter {
  public:
    virtual ~BetSubmitter() = default;
    // Sends the slip in the site's form, on a worker of the adapter's own.
    virtual void submit(const BetSlip& slip) = 0;
};

// The prediction service's codes (T and YTC) of a game; only two games have them, and
// "三余平压" works on no other.
struct RemainderCodes {
    std::string t;
    std::string ytc;
};

inline std::optional<RemainderCodes> remainderPredictionCodes(const std::string& gameId) {
    if (gameId == "mdpjs28") return RemainderCodes{"62", "13"};
    if (gameId == "jxyfk28") return RemainderCodes{"154", "13"};
    return std::nullopt;
}

// The remainder-3 prediction page. The adapter fetches on a worker and calls `done` on the
// engine's thread with "30", "31" or "32", or with "" when the page refuses the round.
class RemainderPredictionSource {
  public:
    virtual ~RemainderPredictionSource() = default;
    virtual void requestPrediction(const std::string& issue,
                                   std::function<void(const std::string& group)> done) = 0;
};

}  // namespace brennix
