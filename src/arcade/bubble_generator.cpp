#include "arcade/bubble_generator.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>

#include "platform/random.h"
#include "platform/world.h"
#include "sound/sounds_play.h"

namespace arcade {
namespace {

// The high and low 64 bits of a * b.
std::uint64_t MultiplyHigh(std::uint64_t a, std::uint64_t b, std::uint64_t& low) {
    const std::uint64_t aLo = a & 0xffffffffu, aHi = a >> 32, bLo = b & 0xffffffffu, bHi = b >> 32;
    const std::uint64_t lolo = aLo * bLo, hilo = aHi * bLo, lohi = aLo * bHi, hihi = aHi * bHi;
    const std::uint64_t middle = (lolo >> 32) + (hilo & 0xffffffffu) + lohi;
    low = (middle << 32) | (lolo & 0xffffffffu);
    return hihi + (hilo >> 32) + (middle >> 32);
}

// Uniform in [0, range) by multiplying and rejecting (Lemire), the mapping the desktop's standard library
// uses for a 64-bit engine: written out here, since the standard leaves it open and the browser build's
// library maps differently, and a seed must deal the same bubbles everywhere.
std::uint64_t UniformBelow(std::mt19937_64& engine, std::uint64_t range) {
    std::uint64_t low = 0;
    std::uint64_t high = MultiplyHigh(engine(), range, low);
    if (low < range) {
        const std::uint64_t threshold = (0 - range) % range;
        while (low < threshold) high = MultiplyHigh(engine(), range, low);
    }
    return high;
}

}  // namespace

void BubbleGenerator::Init(int maxBubbleType, shell::SoundsPlay* soundsPlay) {
    _maxBubbleCount = std::clamp(maxBubbleType, 1, kBubbleTypeCount);
    _spriteBubbles = {{BubbleType::Blue, _blue}, {BubbleType::Green, _green}, {BubbleType::Pink, _pink},
                      {BubbleType::Red, _red},   {BubbleType::Star, _star},   {BubbleType::Yellow, _yellow}};
    const auto clockSeed =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    _rand.seed(seed.value_or(clockSeed));
    _soundsPlay = soundsPlay;
}

BubbleType BubbleGenerator::RandomType() {
    return static_cast<BubbleType>(UniformBelow(_rand, static_cast<std::uint64_t>(_maxBubbleCount)));
}

Bubble* BubbleGenerator::Create(BubbleType type, bool bomb) {
    if (!_bubblePrefab) return nullptr;
    platform::GameObject* root = _rootGameField.get();
    platform::GameObject& o =
        platform::World::Get().Instantiate(_bubblePrefab, root ? root->position() : platform::Vec2{}, root);
    Bubble* bubble = o.GetComponent<Bubble>();
    if (!bubble) return nullptr;
    bubble->Init(type, bomb ? _simpleBomb : _spriteBubbles[type]);
    bubble->IsBomb = bomb;
    return bubble;
}

Bubble* BubbleGenerator::GetBubble() { return Create(RandomType(), false); }

Bubble* BubbleGenerator::GetBomb() { return Create(RandomType(), true); }

Bubble* BubbleGenerator::GetNext() {
    // Drawn from platform::Random, not _rand, so seed fixes the kinds but not which shots are
    // bombs.
    const float r = platform::Random::Value();
    if (r > _bombPercent) return GetBubble();
    if (_soundsPlay.alive()) _soundsPlay->PlaySound("bombFire");
    return GetBomb();
}

}  // namespace arcade
