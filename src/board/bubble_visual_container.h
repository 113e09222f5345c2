#pragma once
// The child of a board bubble that holds its pictures: the bubble, the figure on it, and the sprite whose
// colour shows selection.
#include "board/bubble_sprite_animation.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/sprite_renderer.h"

namespace bubbles {

class BubbleVisualContainer : public platform::Component {
  public:
    platform::Ref<BubbleSpriteAnimation> SequenceBubble;
    platform::Ref<BubbleSpriteAnimation> SequenceCreature;
    // The sprite whose colour fades in and out with selection.
    platform::Ref<platform::SpriteRenderer> SpriteForSelect;

    void Start() override;

    // The bubble's pop has played: its final destruction begins.
    void EndAnimation();
    void PlayAnimDestroy();

  private:
    platform::Subscription endAnimation_;
};

}  // namespace bubbles
