#pragma once
// The pictures of an arcade-shooter bubble: like BubbleVisualContainer, plus the figure's pop sequence
// chosen by the figure shown, and an end flag the arcade rules wait for.
#include <vector>

#include "board/bubble_sprite_animation.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/ref.h"
#include "platform/sprite_renderer.h"

namespace bubbles {

struct Sequence {
    std::vector<platform::SpriteRef> Seq;
};

class BubbleVisualContainerGun : public platform::Component {
  public:
    platform::Ref<BubbleSpriteAnimation> SequenceBubble;
    platform::Ref<BubbleSpriteAnimation> SequenceCreature;
    platform::Ref<platform::SpriteRenderer> SpriteForSelect;
    bool IsEnd = false;
    // Candidate pop sequences of the figure, each known by its first sprite.
    std::vector<Sequence> SeqCreature;

    void Start() override;

    void PlayAnimDestroy();
    // Copies the sequence whose first sprite is the one SpriteForSelect shows into the figure's sequence.
    void SetCorrectSequence();
    void EndAnimation();

  private:
    platform::Subscription endAnimation_;
};

}  // namespace bubbles
