/*
 * Computes one bob height per frame and lets each picture read it, adding a slide of its own that
 * shrinks to nothing.
 */
#include "shooter/bubble_idle_move_system.h"

#include <algorithm>

#include "platform/math.h"
#include "platform/singleton.h"
#include "platform/time.h"
#include "platform/world.h"

namespace bubbles {

void BubbleIdleMoveSystem::Awake() {
    platform::ClaimSingleton(Instance, this, platform::DuplicateRemoval::Component);
}

void BubbleIdleMoveSystem::Start() {
    OffSetY = _offSetY;
    _curTime = 0.0f;
}

void BubbleIdleMoveSystem::Update() {
    const float dt = platform::Time::deltaTime();
    if (_isInc) {
        _curTime += dt;
        OffSetY = _curTime * _offSetY;
        if (_curTime > _time) _isInc = false;
        return;
    }
    // The clock runs back and forth between about -_time and _time, so with 1.0 and 0.02 the
    // height swings between about -0.02 and 0.02.
    _curTime -= dt;
    OffSetY = _curTime * _offSetY;
    if (_curTime < -_time) _isInc = true;
}

void BubbleIdleMove::Update() {
    if (BubbleIdleMoveSystem::Instance.alive()) _offSetY = BubbleIdleMoveSystem::Instance->OffSetY;
    platform::Vec2 slide{};
    if (slideLeft_ > 0.0f) {
        slideLeft_ = std::max(0.0f, slideLeft_ - platform::Time::deltaTime());
        // t falls from 1 to 0 and is squared: halfway through the time only a quarter of the
        // offset is left.
        const float t = slideTotal_ > 0.0f ? slideLeft_ / slideTotal_ : 0.0f;
        // Eases out: quick at first, settling softly on the cell.
        slide = slide_ * (t * t);
    }
    // The picture's parent is scaled to the cell; offsets are world units.
    const platform::GameObject* parent = gameObject().parent();
    const platform::Vec2 scale = parent ? parent->lossyScale() : platform::Vec2{1.0f, 1.0f};
    // Dividing by the parent's scale turns world units into local ones; the floor of 1e-3 prevents
    // a division by zero.
    gameObject().SetLocalPosition(
        {slide.x / std::max(scale.x, 1e-3f), (slide.y + _offSetY) / std::max(scale.y, 1e-3f)});
}

void BubbleIdleMove::SlideFrom(platform::Vec2 by, float seconds) {
    slide_ = by;
    slideLeft_ = std::max(seconds, 0.0f);
    slideTotal_ = slideLeft_;
}

}  // namespace bubbles
