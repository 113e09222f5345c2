#pragma once
// The one random source the game shares; seedable so runs and tests repeat.
#include <cstdint>
#include <string>

namespace platform {

class Random {
  public:
    static void Seed(std::uint64_t seed);
    // Integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [minInclusive, maxInclusive].
    static float Range(float minInclusive, float maxInclusive);
    static float Value();  // [0, 1]
    // The source's whole state, to draw something aside and put the source back as it was.
    static std::string SaveState();
    static void RestoreState(const std::string& state);
    // Numbers drawn since the last Seed (a restored state's included): none means the source is as Seed left
    // it.
    static std::uint64_t DrawsSinceSeed();
};

}  // namespace platform
