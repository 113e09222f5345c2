#include "arcade/bubble.h"

#include "board/bubble_visual_container_gun.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/world.h"

namespace arcade {

using namespace platform;

void Bubble::Awake() {
    if (!_rigidbody2D.alive()) _rigidbody2D = GetComponent<Rigidbody2D>();
    if (!_collider2D.alive()) _collider2D = GetComponent<CircleCollider2D>();
    if (!_spriteRender.alive()) _spriteRender = gameObject().GetComponentInChildren<SpriteRenderer>(true);
}

void Bubble::Init(arcade::BubbleType type, SpriteRef sprite) {
    BubbleType = type;
    if (_spriteRender.alive()) _spriteRender->sprite = std::move(sprite);
    Position = {0, 0};
}

void Bubble::SetNewPosition(Point position) {
    if (!ChangePosition.Empty()) ChangePosition.Invoke(this, Position, position);
    Position = position;
}

void Bubble::SetStatic(bool active) {
    if (_rigidbody2D.alive()) {
        _rigidbody2D->bodyType = active ? RigidbodyType2D::Static : RigidbodyType2D::Dynamic;
        if (active) _rigidbody2D->SetVelocity({0.0f, 0.0f});
    }
    if (_collider2D.alive()) _collider2D->SetEnabled(!active);
}

void Bubble::Dispose(bool dropped) {
    if (disposed_) return;
    disposed_ = true;
    Disposing.Invoke(this);
    StartRoutine(WaitDestroyAnimateAndDestroy(dropped));
}

Routine Bubble::WaitDestroyAnimateAndDestroy(bool dropped) {
    // Out of play from now on: nothing may hit or be hit by a bubble on its way out.
    if (_collider2D.alive()) _collider2D->SetEnabled(false);
    if (dropped) {
        // Falls by its own motion, not the physics world, which the aim preview steps ahead at will.
        if (_rigidbody2D.alive()) _rigidbody2D->SetSimulated(false);
        // Spread by column, so a dropped cluster fans out; no draw from the shared random source.
        Vec2 velocity{(static_cast<float>(Position.X) - 2.5f) * 0.25f, 0.3f};
        for (float t = 0.0f; t < dropSec; t += Time::deltaTime()) {
            co_await NextFrame();
            velocity.y -= 9.81f * Time::deltaTime();
            gameObject().SetLocalPosition(gameObject().localPosition() + velocity * Time::deltaTime());
        }
    }
    Ref<bubbles::BubbleVisualContainerGun> visual =
        gameObject().GetComponentInChildren<bubbles::BubbleVisualContainerGun>(true);
    if (visual.alive()) visual->PlayAnimDestroy();
    Log("start");
    if (visual.alive()) {
        auto ended = Until([visual] { return !visual.alive() || visual->IsEnd; });
        co_await ended;
    }
    Log("end");
    gameObject().SetActive(false);
    Destroy(&gameObject());
}

}  // namespace arcade
