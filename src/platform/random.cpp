#include "platform/random.h"

#include <algorithm>
#include <mutex>
#include <random>
#include <sstream>

namespace platform {

namespace {

// std::mt19937_64's output is fixed by the standard; the mappings below are ours, so a seed
// gives the same numbers with every standard library.
struct RandomState {
    std::mutex mutex;
    std::mt19937_64 engine{DefaultSeed()};
    std::uint64_t draws = 0;

    static std::uint64_t DefaultSeed() {
        std::random_device device;
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    }
};

RandomState& State() {
    static RandomState state;
    return state;
}

std::uint64_t Next() {
    RandomState& state = State();
    std::lock_guard lock(state.mutex);
    ++state.draws;
    return state.engine();
}

// Uniform in [0, span) without modulo bias: drop the lowest (2^64 mod span) draws.
std::uint64_t Below(std::uint64_t span) {
    const std::uint64_t threshold = (0 - span) % span;
    RandomState& state = State();
    std::lock_guard lock(state.mutex);
    ++state.draws;
    std::uint64_t draw = state.engine();
    while (draw < threshold) draw = state.engine();
    return draw % span;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    RandomState& state = State();
    std::lock_guard lock(state.mutex);
    state.engine.seed(seed);
    state.draws = 0;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Span in 64 bits: INT_MIN..INT_MAX does not fit an int.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                          static_cast<std::int64_t>(minInclusive));
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(Below(span)));
}

std::string Random::SaveState() {
    RandomState& state = State();
    std::lock_guard lock(state.mutex);
    std::ostringstream out;
    out << state.engine;
    return out.str();
}

void Random::RestoreState(const std::string& saved) {
    RandomState& state = State();
    std::lock_guard lock(state.mutex);
    std::istringstream in(saved);
    in >> state.engine;
}

std::uint64_t Random::DrawsSinceSeed() {
    RandomState& state = State();
    std::lock_guard lock(state.mutex);
    return state.draws;
}

float Random::Value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 makes both 0 and 1 reachable.
    constexpr float kMax = 16777215.0f;
    return static_cast<float>(Next() >> 40) / kMax;
}

float Random::Range(float minInclusive, float maxInclusive) {
    const float value = minInclusive + (maxInclusive - minInclusive) * Value();
    // Rounding in the sum may step just past an end.
    return std::clamp(value, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

}  // namespace platform
