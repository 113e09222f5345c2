#pragma once
// The tap game's refill: every RespawnSec, new bubbles drop into free top cells.
#include <cstdint>
#include <vector>

#include "generation/bubble_preset.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/routine.h"

namespace bubbles {

// One: each free top cell gets a bubble. Line: a whole row, only when the top row is entirely free.
enum class TypeCreate : std::int32_t { One = 0, Line = 1 };

class BubbleLineCreator : public platform::Component {
  public:
    TypeCreate CurrentType = TypeCreate::One;
    float RespawnSec = 1.0f;
    // How far above its top cell a new bubble appears, world units.
    float offsetY = 1.0f;
    std::vector<platform::Vec2> coordY;
    BubblePresetRef bubblePreset;
    bool checkallMoved = true;

    void Start() override;
    void OnDisable() override;

    platform::Routine CheckFreePosition();
    void StopRespawn();
    // Creates one bubble offsetY above the top cell at position.
    void CreateBubble(platform::Vec2 position);

  private:
    platform::Subscription endGame_;
};

}  // namespace bubbles
