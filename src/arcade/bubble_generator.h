#pragma once
// Creates arcade bubbles from the one template: a random kind among the first _maxBubbleCount, or now
// and then a bomb, which looks neutral but keeps a hidden kind that matches like any other.
#include <cstdint>
#include <map>
#include <optional>
#include <random>

#include "arcade/bubble.h"
#include "arcade/bubble_type.h"
#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/ref.h"

namespace shell {
class SoundsPlay;
}

namespace arcade {

class BubbleGenerator : public platform::Component {
  public:
    // Scene data.
    platform::Ref<platform::GameObject> _rootGameField;
    platform::Template _bubblePrefab;
    platform::SpriteRef _blue, _green, _pink, _red, _star, _yellow;
    platform::SpriteRef _simpleBomb;
    // Chance in [0, 1] that the next shot is a bomb.
    float _bombPercent = 0.1f;
    // Seeds the kinds drawn; unset seeds from the clock.
    std::optional<std::uint64_t> seed;

    // maxBubbleType: kinds in play, kept within 1 ... 6 (each kind needs a picture).
    void Init(int maxBubbleType, shell::SoundsPlay* soundsPlay);
    Bubble* GetBubble();
    Bubble* GetBomb();
    // A bubble, or a bomb (with its fuse sound) with the chance _bombPercent.
    Bubble* GetNext();
    // A bubble of a given kind, for a field laid out in advance.
    Bubble* Create(BubbleType type, bool bomb);

    int MaxBubbleCount() const { return _maxBubbleCount; }

  private:
    BubbleType RandomType();

    platform::Ref<shell::SoundsPlay> _soundsPlay;
    std::map<BubbleType, platform::SpriteRef> _spriteBubbles;
    std::mt19937_64 _rand;
    int _maxBubbleCount = 4;
};

}  // namespace arcade
