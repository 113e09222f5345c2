/*
 * Turns the player's drag into a predicted throw and draws the result. Update follows the touch: a
 * press or drag opens the preview, each drag frame simulates again from the current touch
 * position, and release closes it. The simulation's result is kept in last_, which DrawPath turns
 * into dots and a ghost bubble. While the preview is open the waiting bubble's circle collider is
 * off, so StartTrajectory and EndTrajectory must stay paired.
 */
#include "shooter/bubble_visualise_trojectory.h"

#include <algorithm>

#include "board/bubble_behaviour.h"
#include "board/matrix_controller.h"
#include "generation/bubble_game_setting.h"
#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/line_renderer.h"
#include "platform/singleton.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"
#include "shooter/throw_ball_system.h"
#include "shooter/throw_bubble_creator.h"

namespace bubbles {

using platform::Vec2;

void BubbleVisualiseTrojectory::Awake() {
    if (!platform::ClaimSingleton(instance, this, platform::DuplicateRemoval::Component)) return;
    if (!_lineRenderer.alive()) _lineRenderer = GetComponent<platform::LineRenderer>();
}

void BubbleVisualiseTrojectory::Start() { EndTrajectory(); }

void BubbleVisualiseTrojectory::Update() {
    // No aiming while the throw is off (a window over the board) or the press began on a button.
    if (!throwBallSystem.alive() || !throwBallSystem->isActiveAndEnabled() ||
        !throwBallSystem->PressIsForGame()) {
        // Closing only when open keeps this branch from touching the collider and the dots on
        // every idle frame.
        if (Visible) EndTrajectory();
        return;
    }
    if (ThrowBallSystem::touchBoolStart()) StartTrajectory();
    if (ThrowBallSystem::touchBoolMoved() && throwBallSystem.alive()) {
        // Start is tried again on each drag frame: if the press came while a throw was still
        // moving it was refused, and the preview opens as soon as a bubble is waiting. Once open,
        // the call returns at once.
        StartTrajectory();
        TrajectorySimulate(throwBallSystem->touchPositionMoved());
    }
    if (ThrowBallSystem::touchBoolEnd()) EndTrajectory();
}

bool BubbleVisualiseTrojectory::Visualisebool() const {
    // The same test guards both opening and simulating, so a preview stops being recomputed when
    // the waiting bubble is gone or a throw is under way.
    return throwBubbleController.alive() && throwBubbleController->lastSpawnBubble.alive() &&
           throwBallSystem.alive() && !throwBallSystem->IsMoving();
}

Vec2 BubbleVisualiseTrojectory::InitStartPos() const {
    return throwBubbleController.alive() ? throwBubbleController->SpawnPosition() : gameObject().position();
}

void BubbleVisualiseTrojectory::StartTrajectory() {
    if (!Visualisebool() || Visible) return;
    if (auto* c = throwBubbleController->lastSpawnBubble->GetComponent<platform::CircleCollider2D>())
        c->SetEnabled(false);
    Visible = true;
    Show(true);
}

void BubbleVisualiseTrojectory::EndTrajectory() {
    Visible = false;
    // This also runs from Start and on every release, when there may be no waiting bubble, so each
    // reference is tested first.
    if (throwBubbleController.alive() && throwBubbleController->lastSpawnBubble.alive())
        if (auto* c = throwBubbleController->lastSpawnBubble->GetComponent<platform::CircleCollider2D>())
            c->SetEnabled(true);
    Show(false);
}

void BubbleVisualiseTrojectory::TrajectorySimulate(Vec2 pos) {
    if (!Visualisebool() || !Visible) return;
    const Vec2 target = ThrowBallSystem::targetPosWorld(pos);
    const Vec2 origin = InitStartPos();
    const Vec2 d = target - origin;
    const float length = d.Length();
    // A touch exactly on the launcher gives no direction and would divide by zero below; the last
    // drawn path stays. The negated test also turns away a NaN length.
    if (!(length > 0.0f)) return;
    PhisicsSimulateTrajectory(origin, d / length);
}

void BubbleVisualiseTrojectory::PhisicsSimulateTrajectory(Vec2 origin, Vec2 towards) {
    if (!throwBubbleController.alive() || !throwBubbleController->lastSpawnBubble.alive()) return;
    ThrowSimulationSettings settings;
    settings.stepSec = DeltaTime;
    if (BubbleGameSetting::Instance.alive()) {
        settings.offsetRadius = BubbleGameSetting::Instance->CurrentBubbleSettingsPreset.offset;
    }
    // The throw's own push: the settings' speed along the aim.
    const float speed = BubbleGameSetting::Instance.alive()
                            ? BubbleGameSetting::Instance->CurrentBubbleSettingsPreset.speed
                            : 0.0f;
    // The launcher is the origin: the flight starts from the waiting bubble, which sits on it.
    (void)origin;
    // The aim has length 1, so multiplying by speed gives a push of the same strength however far
    // the player drags. Without the settings object the speed is 0.
    last_ = SimulateThrow(*throwBubbleController->lastSpawnBubble, towards * speed, settings);
    DrawPath();
}

void BubbleVisualiseTrojectory::Show(bool visible) {
    if (_lineRenderer.alive()) _lineRenderer->SetEnabled(visible);
    if (visible) return;
    // Shown again by the next drawn path.
    for (auto& d : dots_)
        if (d.alive()) d->gameObject().SetActive(false);
    if (ghost_.alive()) ghost_->gameObject().SetActive(false);
}

void BubbleVisualiseTrojectory::DrawPath() {
    // Evenly spaced dots along the flown path, up to the rest point.
    std::vector<Vec2> dots;
    const auto& path = last_.path;
    // The first dot lies half a spacing from the start. carry is the distance into the next
    // segment at which the next dot is due, so spacing stays even across path points. With spacing
    // 0.32 and a first segment of 0.5, dots fall at 0.16 and 0.48; the next is due at 0.80, which
    // leaves a carry of 0.30.
    float carry = dotSpacing * 0.5f;
    for (size_t i = 1; i < path.size() && static_cast<int>(dots.size()) < CountPoints; ++i) {
        const Vec2 a = path[i - 1], b = path[i];
        const float segment = Vec2::Distance(a, b);
        float at = carry;
        // A segment shorter than carry gets no dot and only reduces it. The count is tested here
        // too, since one long segment could pass CountPoints by itself.
        while (at <= segment && static_cast<int>(dots.size()) < CountPoints) {
            dots.push_back(a + (b - a) * (segment > 0.0f ? at / segment : 0.0f));
            at += dotSpacing;
        }
        carry = at - segment;
    }
    if (_lineRenderer.alive()) _lineRenderer->SetPositions(dots);
    // Without a dot picture the ghost is left out as well; only the line renderer has received the
    // points.
    if (!dotSprite) return;
    platform::World& w = platform::World::Get();
    // Dot objects are kept and reused: the pool grows to the longest path so far, and the loop
    // below switches off those beyond the current count.
    while (dots_.size() < dots.size()) {
        platform::GameObject& o = w.CreateObject("AimDot", &gameObject());
        o.SetLocalScale({dotSize, dotSize});
        auto& sprite = o.AddComponent<platform::SpriteRenderer>(dotSprite, 40);
        sprite.color = dotColor;
        dots_.emplace_back(&sprite);
    }
    for (size_t i = 0; i < dots_.size(); ++i) {
        if (!dots_[i].alive()) continue;
        platform::GameObject& o = dots_[i]->gameObject();
        const bool on = i < dots.size();
        o.SetActive(on);
        if (!on) continue;
        o.SetPosition(dots[i]);
        // Fainter towards the end of the path.
        auto c = dotColor;
        // The first dot keeps the full alpha of 0.85; with 30 dots the last has a factor of 1 -
        // 0.6 * 29 / 30 = 0.42, an alpha of about 0.36.
        c.a *= 1.0f - 0.6f * static_cast<float>(i) / static_cast<float>(std::max<size_t>(1, dots.size()));
        dots_[i]->color = c;
    }
    if (!ghost_.alive()) {
        platform::GameObject& o = w.CreateObject("AimGhost", &gameObject());
        auto& sprite = o.AddComponent<platform::SpriteRenderer>(nullptr, 9);
        ghost_ = &sprite;
    }
    const auto& board = MatrixController::Instance;
    // A ghost needs a landing with a real cell, the board to place it, and a waiting bubble to
    // copy; otherwise the old ghost is switched off.
    const bool ghost = last_.landed && last_.cell.x >= 0 && board.alive() && throwBubbleController.alive() &&
                       throwBubbleController->lastSpawnBubble.alive();
    ghost_->gameObject().SetActive(ghost);
    if (!ghost) return;
    // The waiting bubble's own picture, faint, on the predicted cell.
    const BubbleBehaviour& waiting = *throwBubbleController->lastSpawnBubble;
    if (platform::GameObject* body = waiting.gameObject().FindChild("Visual")) {
        if (platform::GameObject* part = body->FindChild("Body"))
            if (auto* sprite = part->GetComponent<platform::SpriteRenderer>())
                ghost_->sprite = sprite->sprite;
        // The scale comes from the Visual object, while the sprite comes from its Body child.
        ghost_->gameObject().SetLocalScale(body->localScale());
    }
    ghost_->color = {1.0f, 1.0f, 1.0f, 0.38f};
    ghost_->gameObject().SetPosition(board->Geometry().CellCentre(last_.cell));
}

}  // namespace bubbles
