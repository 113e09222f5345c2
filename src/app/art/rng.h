#pragma once
// A tiny fixed-seed generator so procedural art and sound come out identical on every start.
#include <cstdint>

namespace art {

class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}

    std::uint64_t Next() {
        // splitmix64: fast, well mixed, and trivially reproducible.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    float Unit() { return static_cast<float>(Next() >> 40) / static_cast<float>(1ull << 24); }  // [0, 1)
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
    float Signed() { return Unit() * 2.0f - 1.0f; }  // [-1, 1)

  private:
    std::uint64_t state_;
};

}  // namespace art
