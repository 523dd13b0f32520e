/*
 * Wraps a 64-bit Mersenne Twister; setFixedSeed sets m_fixed, after which reseed leaves the
 * engine's sequence running instead of seeding from the clock.
 */
#include "core/Random.h"

#include <chrono>

namespace brennix {

Random::Random() { reseed(); }

Random::Random(uint64_t seed) { setFixedSeed(seed); }

void Random::setFixedSeed(uint64_t seed) {
    m_engine.seed(seed);
    m_fixed = true;
}

void Random::reseed() {
    if (m_fixed) return;
    m_engine.seed(static_cast<uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

long long Random::between(long long a, long long b) {
    // Ordering the bounds meets the distribution's a <= b rule, so between(5, 2) draws from 2 to
    // 5.
    if (a > b) std::swap(a, b);
    return std::uniform_int_distribution<long long>(a, b)(m_engine);
}

double Random::unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine); }

}  // namespace brennix
