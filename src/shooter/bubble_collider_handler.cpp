/*
 * Stops a flying bubble at the first bubble on its path and reports the contact. Each physics step
 * sweeps from last_ to the present position; a hit sets met_, halts the body, moves the bubble to
 * the contact point and calls CheckCollide, which informs the listeners gathered in Start.
 * SwitchFlightProbe adds the component for a flight and removes it afterwards, so each flight
 * begins with fresh state.
 */
#include "shooter/bubble_collider_handler.h"

#include "board/bubble_behaviour.h"
#include "board/i_event_with_bubble.h"
#include "generation/bubble_game_setting.h"
#include "platform/collider2d.h"
#include "platform/physics2d.h"
#include "platform/rigidbody2d.h"
#include "platform/world.h"
#include "shooter/contact_probe.h"

namespace bubbles {

void BubbleColliderHandler::Awake() {
    _circleCollider2D = gameObject().GetComponent<platform::CircleCollider2D>();
    _rigidbody2D = gameObject().GetComponent<platform::Rigidbody2D>();
}

void BubbleColliderHandler::Start() {
    if (BubbleGameSetting::Instance.alive())
        offsetRadius = BubbleGameSetting::Instance->CurrentBubbleSettingsPreset.offset;
    eventsWithbubble.clear();
    // Listeners are gathered once, so a component added to the object after this gets no contact
    // calls.
    for (const auto& c : gameObject().components())
        if (auto* listener = dynamic_cast<IEventWithBubble*>(c.get())) eventsWithbubble.push_back(listener);
}

float BubbleColliderHandler::ProbeRadius() const {
    // A collider radius of 0.25 with an offset of 0.005 gives a reach of 0.255.
    return (_circleCollider2D.alive() ? _circleCollider2D->WorldShape().radius : 0.0f) + offsetRadius;
}

void BubbleColliderHandler::FixedUpdate() {
    auto* bubble = GetComponent<BubbleBehaviour>();
    if (met_ || !bubble || !bubble->IsMoving() || !_circleCollider2D.alive()) return;
    // A collider switched off (while the aim preview shows) probes nothing.
    if (!_circleCollider2D->enabled()) {
        // Forgetting the last position keeps the path covered while the collider was off out of
        // the next sweep.
        hasLast_ = false;
        return;
    }
    const platform::Vec2 now = gameObject().position();
    // On the first step both ends of the sweep are the same point, so only the present position is
    // probed.
    if (!hasLast_) last_ = now;
    hasLast_ = true;
    // Swept: the path since the last step is sampled finer than the probe's reach, so no bubble is
    // passed between two steps, however fast the throw.
    const auto hit =
        SweepForBubble(last_, now, ProbeRadius(), SweepSpacing(offsetRadius), _circleCollider2D.get(),
                       [](platform::Vec2 c, float r) { return platform::Physics2D::OverlapCircleAll(c, r); });
    last_ = now;
    if (!hit) return;
    // Set before the listeners run and never cleared here, so one flight reports at most one
    // contact.
    met_ = true;
    if (_rigidbody2D.alive()) {
        _rigidbody2D->SetVelocity({});
        // Held where it met the board: nothing may push it before it is snapped.
        _rigidbody2D->bodyType = platform::RigidbodyType2D::Kinematic;
    }
    // The present position may already lie beyond the contact, so the bubble is put back to where
    // the sweep met it.
    gameObject().SetPosition(*hit);
    CheckCollide();
}

void BubbleColliderHandler::CheckCollide() {
    auto* self = GetComponent<BubbleBehaviour>();
    if (!self || !_circleCollider2D.alive()) return;
    const float radius = _circleCollider2D->WorldShape().radius;
    for (platform::Collider2D* c : platform::Physics2D::OverlapCircleAll(gameObject().position(), radius)) {
        auto* other = c->gameObject().GetComponent<BubbleBehaviour>();
        // Walls and other colliders without a BubbleBehaviour are passed over.
        if (!other) continue;
        for (IEventWithBubble* listener : eventsWithbubble) listener->InvokeEventWithBubble(*other);
    }
}

void SwitchFlightProbe(BubbleBehaviour& bubble, bool moving) {
    auto* handler = bubble.GetComponent<BubbleColliderHandler>();
    // Repeated calls with moving set keep the existing probe and its state.
    if (moving && !handler) bubble.gameObject().AddComponent<BubbleColliderHandler>();
    if (!moving && handler) platform::Destroy(handler);
}

}  // namespace bubbles
