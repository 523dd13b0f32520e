#pragma once
// The program's random generator. "Reseed" takes the clock, as the program does before
// each random choice; with a fixed seed (tests, brennix-cli --seed) reseeding keeps the
// sequence going so that a whole run is reproducible.

#include <cstdint>
#include <optional>
#include <random>

namespace brennix {

class Random {
  public:
    Random();
    explicit Random(uint64_t seed);

    void setFixedSeed(uint64_t seed);
    void reseed();
    // A random integer between a and b inclusive, in either order.
    long long between(long long a, long long b);
    double unit();  // in [0, 1)

  private:
    std::mt19937_64 m_engine;
    bool m_fixed = false;
};

}  // namespace brennix
