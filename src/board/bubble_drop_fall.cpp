/*
 * Each frame this recomputes how far a dropped bubble's picture has fallen and faded, from the
 * time counted since Start.
 */
#include "board/bubble_drop_fall.h"

#include <algorithm>

#include "platform/sprite_renderer.h"
#include "platform/time.h"

namespace bubbles {

namespace {
platform::GameObject* Visual(platform::GameObject& bubble) { return bubble.FindChild("Visual"); }
}  // namespace

void BubbleDropFall::Start() { time_ = 0.0f; }

void BubbleDropFall::Update() {
    platform::GameObject* visual = Visual(gameObject());
    if (!visual) return;
    time_ += platform::Time::deltaTime();
    const float scale = std::max(visual->localScale().y, 1e-3f);
    // Dividing by the visual's scale turns world units into the children's local units: after 0.5
    // s at gravity 24 the fall is 3, or 6 local units at scale 0.5.
    const float fall = 0.5f * gravity * time_ * time_ / scale;
    const float alpha = std::clamp(1.0f - fadePerSec * time_, 0.25f, 1.0f);
    for (platform::GameObject* part : visual->children()) {
        if (part->name() == "Highlight") continue;
        part->SetLocalPosition({0.0f, -fall});
        if (auto* sprite = part->GetComponent<platform::SpriteRenderer>()) sprite->color.a = alpha;
    }
}

}  // namespace bubbles
