#include "board/bubble_sprite_animation.h"

#include "platform/time.h"

namespace bubbles {

void BubbleSpriteAnimation::Awake() {
    _spriteRenderer = GetComponent<platform::SpriteRenderer>();
    _image = GetComponent<platform::UIImage>();
}

void BubbleSpriteAnimation::Start() { _timeSkip = FPS > 0.0f ? 1.0f / FPS : 0.0f; }

void BubbleSpriteAnimation::PlayAnimation() {
    _isPlaying = true;
    _indexSec = 0;
}

void BubbleSpriteAnimation::Update() {
    if (!_isPlaying) return;
    // An empty sequence still ends (after one interval), so a bubble without pop art can be popped.
    if (!seqBoom.empty()) Show(seqBoom[static_cast<size_t>(_indexSec)]);
    _timeCurr += platform::Time::deltaTime();
    if (_timeCurr < _timeSkip) return;
    _timeCurr = 0.0f;
    if (_indexSec < static_cast<int>(seqBoom.size()) - 1) {
        ++_indexSec;
        return;
    }
    // The end is announced first; the sequence stops after it, whatever its listeners did.
    OnEndAnimation.Invoke();
    _isPlaying = false;
}

void BubbleSpriteAnimation::Show(const platform::SpriteRef& sprite) {
    shown_ = sprite;
    if (_spriteRenderer.alive() && _spriteRenderer->sprite != sprite) _spriteRenderer->sprite = sprite;
    if (_image.alive() && _image->sprite != sprite) _image->sprite = sprite;
}

}  // namespace bubbles
