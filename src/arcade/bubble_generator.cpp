#include "arcade/bubble_generator.h"

#include <algorithm>
#include <chrono>

#include "platform/random.h"
#include "platform/world.h"
#include "sound/sounds_play.h"

namespace arcade {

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
    std::uniform_int_distribution<int> kinds(0, _maxBubbleCount - 1);
    return static_cast<BubbleType>(kinds(_rand));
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
    const float r = platform::Random::Value();
    if (r > _bombPercent) return GetBubble();
    if (_soundsPlay.alive()) _soundsPlay->PlaySound("bombFire");
    return GetBomb();
}

}  // namespace arcade
