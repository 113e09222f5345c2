#pragma once
// A frame sequence played once (the pop of a bubble or of its figure).
#include <vector>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/ref.h"
#include "platform/sprite_renderer.h"
#include "platform/ui/ui_image.h"

namespace bubbles {

// The end event's type: a callback without arguments or result.
using AnimationState = platform::Event;

class BubbleSpriteAnimation : public platform::Component {
  public:
    // Raised once the last sprite has been shown for a full frame interval.
    AnimationState OnEndAnimation;
    float FPS = 12.0f;
    float _timeCurr = 0.0f;
    float _timeSkip = 1.0f / 12.0f;
    bool _isPlaying = false;
    int _indexSec = 0;
    // The sprite and the UI image on the same object, taken when created; either may be absent.
    platform::Ref<platform::SpriteRenderer> _spriteRenderer;
    platform::Ref<platform::UIImage> _image;
    std::vector<platform::SpriteRef> seqBoom;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Plays from sprite 0.
    void PlayAnimation();
    bool IsPlaying() const { return _isPlaying; }
    // The sprite this sequence currently shows (nothing before it first plays).
    const platform::SpriteRef& ShownSprite() const { return shown_; }

  private:
    void Show(const platform::SpriteRef& sprite);
    platform::SpriteRef shown_;
};

}  // namespace bubbles
