#pragma once
// An arcade bubble: its kind, its cell, a bomb flag and its body. The field listens to its two events to
// follow moves and removals; the object itself disappears only once its destroy animation has ended.
#include "arcade/bubble_type.h"
#include "arcade/point.h"
#include "platform/collider2d.h"
#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/ref.h"
#include "platform/rigidbody2d.h"
#include "platform/routine.h"
#include "platform/sprite_renderer.h"
#include "platform/typed_event.h"

namespace arcade {

class Bubble;
using BubbleRef = platform::Ref<Bubble>;

class Bubble : public platform::Component {
  public:
    // The picture, the body and the collider; taken from the object and its children when left unset.
    platform::Ref<platform::SpriteRenderer> _spriteRender;
    platform::Ref<platform::Rigidbody2D> _rigidbody2D;
    platform::Ref<platform::CircleCollider2D> _collider2D;

    bool IsBomb = false;
    // (sender, old position, new position): raised before Position changes.
    platform::TypedEvent<Bubble*, Point, Point> ChangePosition;
    platform::TypedEvent<Bubble*> Disposing;
    arcade::BubbleType BubbleType = arcade::BubbleType::Blue;
    Point Position{};

    // Seconds a dropped bubble falls before it bursts.
    float dropSec = 0.45f;

    platform::GameObject& Transform() const { return gameObject(); }

    void Awake() override;
    void Init(arcade::BubbleType type, platform::SpriteRef sprite);
    void SetNewPosition(Point position);
    // true: a resting bubble (static body, no collider); false: a bubble that can fly.
    void SetStatic(bool active);
    // Leaves the field at once (Disposing), then plays the destroy animation and goes. A dropped
    // bubble falls away first. Only the first call counts.
    void Dispose(bool dropped = false);
    bool IsDisposed() const { return disposed_; }

  private:
    platform::Routine WaitDestroyAnimateAndDestroy(bool dropped);
    bool disposed_ = false;
};

}  // namespace arcade
