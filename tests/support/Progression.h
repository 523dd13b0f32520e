#pragma once
// The multiplier sequence of the tests' betting settings: the bets the engine sent with the
// progression each was made in, and the multiplier each must have shown.

#include "core/Signal.h"
#include "core/Text.h"
#include "engine/Engine.h"

#include <string>
#include <vector>

namespace brennix::test {

// Doubled after each loss up to `maxRaises` times, back to 1 after a win (a payout of at
// least the stake) and after the last raise was lost.
class Doubling {
  public:
    explicit Doubling(int maxRaises) : m_maxRaises(maxRaises) {}

    double multiplier() const { return m_multiplier; }
    int raises() const { return m_raises; }

    // Moves on by the settled bet of `total` that paid `won`.
    void settle(long long total, long long won) {
        if (won >= total || m_raises >= m_maxRaises) {
            m_multiplier = 1;
            m_raises = 0;
        } else {
            ++m_raises;
            m_multiplier *= 2;
        }
    }

  private:
    int m_maxRaises;
    double m_multiplier = 1;
    int m_raises = 0;
};

// A bet as the engine sent it, with the progression it was made in.
struct SentBet {
    long long issue = 0;
    std::string multiplier;  // "当前倍数"
    double raises = 0;       // "翻倍次数"
    double losses = 0;       // "连负次数"
};

// Records every bet the engine's automatic betting sends while it lives.
class BetRecorder {
  public:
    explicit BetRecorder(Engine& engine)
        : m_keep(engine.autoBetting().betSubmitted.connect([this, &engine](const BetSlip& slip) {
              const RoundParameters& state = engine.roundParameters();
              m_bets.push_back({readWhole(slip.issue), state.value(param::Multiplier),
                                state.number(param::RaiseCount), state.number(param::LossStreak)});
          })) {}
    BetRecorder(const BetRecorder&) = delete;
    BetRecorder& operator=(const BetRecorder&) = delete;

    const std::vector<SentBet>& bets() const { return m_bets; }

  private:
    std::vector<SentBet> m_bets;
    Subscription m_keep;
};

}  // namespace brennix::test
