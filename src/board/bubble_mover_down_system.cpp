/*
 * Drives one bubble to a target: Reposition stores the target and opens a move in the matrix,
 * Update steps towards it, and Arrive closes the move and tells the listeners. The listeners are
 * gathered once in Start, so components added later are not told.
 */
#include "board/bubble_mover_down_system.h"

#include "board/bubble_behaviour.h"
#include "board/i_event_with_bubble.h"
#include "board/matrix_static.h"
#include "platform/time.h"

namespace bubbles {

void BubbleMoverDownSystem::Start() {
    eventsWithbubble.clear();
    for (const auto& c : gameObject().components())
        if (dynamic_cast<IEventWithBubble*>(c.get())) eventsWithbubble.emplace_back(c.get());
}

void BubbleMoverDownSystem::Update() {
    if (!repos) return;
    // The speed closes a fixed share of the gap per update: with 0.3 and a top speed of 3 it goes
    // 0.9, 1.53, 1.97.
    speedNow += (Speed - speedNow) * platform::Clamp01(TimeLerp);
    const platform::Vec2 now = platform::Vec2::MoveTowards(gameObject().position(), positionTowards,
                                                           speedNow * platform::Time::deltaTime());
    gameObject().SetPosition(now);
    const float distance = platform::Vec2::Distance(now, positionTowards);
    // Landing exactly on the target counts even with an arrival distance of 0.
    if (distance < Offset || now == positionTowards) Arrive();
}

void BubbleMoverDownSystem::Arrive() {
    auto* bubble = GetComponent<BubbleBehaviour>();
    if (bubble) MatrixStatic::EndMove(*bubble);
    speedNow = 0.0f;
    // Cleared before the listeners run, so a listener that calls Reposition starts a new move that
    // stays active.
    repos = false;
    if (!bubble) return;
    // Iterating over a copy keeps the loop valid if a listener changes the list.
    const auto listeners = eventsWithbubble;
    for (const auto& l : listeners)
        if (auto* e = dynamic_cast<IEventWithBubble*>(l.get())) e->InvokeEventWithBubble(*bubble);
}

void BubbleMoverDownSystem::Reposition() {
    auto* bubble = GetComponent<BubbleBehaviour>();
    if (!bubble) return;
    Reposition(MatrixStatic::GetWorldPositionBubbleInMatrix(BubbleRef(bubble)));
}

void BubbleMoverDownSystem::Reposition(platform::Vec2 worldPosition) {
    positionTowards = worldPosition;
    repos = true;
    if (auto* bubble = GetComponent<BubbleBehaviour>()) MatrixStatic::BeginMove(*bubble);
}

void BubbleMoverDownSystem::SetNewSettings(float timeLerp, float speed, float offset) {
    TimeLerp = timeLerp;
    Speed = speed;
    Offset = offset;
}

}  // namespace bubbles
