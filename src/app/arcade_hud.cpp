/*
 * Keeps the arcade HUD in step with the match. The shake, the descent bar, the hint, the text
 * pulse and the landing ring look at the match or at their own state each frame, while the blast,
 * the praise and the score labels wait for events. Those three subscribe in Start and note it, so
 * that OnDestroy removes only what was added and only while the sender is alive. The descent bar
 * and the blast can share one CameraShake, which decides between overlapping shakes.
 */
#include "app/arcade_hud.h"

#include <algorithm>
#include <cmath>

#include "app/score_popups.h"
#include "arcade/game_controller.h"
#include "arcade/game_field.h"
#include "arcade/game_score.h"
#include "arcade/moved_bubble_controller.h"
#include "i18n/easy_translator.h"
#include "platform/sprite_renderer.h"
#include "platform/time.h"
#include "platform/ui/ui_group.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "platform/world.h"

namespace app {

using namespace platform;

namespace {
constexpr float kShakeSec = 0.18f;
constexpr float kShakeWorld = 0.035f;
constexpr float kWarnFrom = 0.8f;
}  // namespace

// The place is read once, so the object must already stand at rest here; each shake is drawn
// around this point and ends on it.
void CameraShake::Start() { rest_ = gameObject().position(); }

void CameraShake::Shake(float seconds, float amplitudeWorld) {
    // Strength times remaining time decides. A blast of 0.07 with 0.35 s left weighs 0.0245, so a
    // descent's 0.035 for 0.18 s (0.0063) is ignored until the blast has less than 0.09 s to go.
    if (leftSec_ > 0.0f && amplitudeWorld * seconds < amplitude_ * leftSec_) return;
    leftSec_ = totalSec_ = seconds;
    amplitude_ = amplitudeWorld;
}

void CameraShake::Update() {
    if (leftSec_ <= 0.0f) return;
    leftSec_ -= Time::deltaTime();
    if (leftSec_ <= 0.0f) {
        // The last swing rarely ends at zero, so the rest position is set outright and no offset
        // stays behind.
        gameObject().SetPosition(rest_);
        return;
    }
    // Falls from 1 to 0 over the shake, so the swing shrinks evenly while the sine moves it about
    // 14 times a second.
    const float f = leftSec_ / totalSec_;
    gameObject().SetPosition(rest_ + Vec2{0.0f, amplitude_ * f * std::sin(leftSec_ * 90.0f)});
}

// A fall of more than half within one frame is read as the wrap to a new period, as from 0.98 to
// 0.01; smaller steps back do not shake the view.
void DescentMeter::Update() {
    if (!controller.alive() || !fillImage.alive()) return;
    const float progress = controller->IsEnded() ? 0.0f : controller->DescentProgress();
    // The period wrapped: the field just came down a row.
    if (progress + 0.5f < lastProgress_ && shake.alive()) shake->Shake(kShakeSec, kShakeWorld);
    lastProgress_ = progress;
    fillImage->fillAmount = progress;
    // Warms to red as the descent nears, and pulses in its last moments.
    const float warn = progress < kWarnFrom ? 0.0f : (progress - kWarnFrom) / (1.0f - kWarnFrom);
    // Zero outside the warning stretch, otherwise a wave between 0 and 1, close to three times a
    // second.
    const float pulse = warn > 0.0f ? 0.5f + 0.5f * std::sin(Time::time() * 18.0f) : 0.0f;
    // At a progress of 0.9 the warning is 0.5: green drops to 0.7, blue to 0.65, and the opacity
    // swings between 0.875 and 1.
    fillImage->color = {1.0f, 1.0f - 0.6f * warn, 1.0f - 0.7f * warn, 1.0f - 0.25f * pulse * warn};
}

void BlastFx::Start() {
    if (!field.alive()) return;
    field->AddBubble.Add(this, &BlastFx::OnAddBubble);
    subscribed_ = true;
}

void BlastFx::OnDestroy() {
    if (subscribed_ && field.alive()) field->AddBubble.Remove(this, &BlastFx::OnAddBubble);
}

void BlastFx::OnAddBubble(arcade::Bubble* sender, arcade::Point position) {
    if (!sender->IsBomb || !field.alive()) return;
    // The square reaches a cell further up and left: its middle is the bomb cell's top-left corner.
    const arcade::GameField& f = *field;
    const Vec2 corner =
        f.GetCenterPositionFromPoint(position) - Vec2{f.SizeBubble() * 0.5f, -f.SizeBubble() * 0.5f};
    GameObject& burst = World::Get().CreateObject("Blast");
    burst.SetPosition(f.gameObject().TransformPoint(corner));
    burst.SetLocalScale({sizeWorld / 1.5f, sizeWorld / 1.5f});
    burst.AddComponent<SpriteRenderer>(frames.empty() ? nullptr : frames.front(), 30);
    // The routine gets a Ref rather than holding the object itself, so it can notice if the burst
    // goes away between two frames.
    StartRoutine(Play(&burst));
    if (shake.alive()) shake->Shake(0.35f, 0.07f);
}

// Shows each picture for a twentieth of a second and then removes the object; with no pictures it
// is removed at once.
Routine BlastFx::Play(Ref<GameObject> burst) {
    for (const SpriteRef& frame : frames) {
        if (!burst.alive()) co_return;
        burst->GetComponent<SpriteRenderer>()->sprite = frame;
        co_await Wait(1.0f / 20.0f);
    }
    if (burst.alive()) Destroy(burst.get());
}

void AimHint::Update() {
    // Latched: once the first shot moves, the fade runs on even if that shot lands before it is
    // over.
    if (!fading_ && controller.alive() && controller->MovedBubble() && controller->MovedBubble()->IsMoving())
        fading_ = true;
    if (!fading_) return;
    // The whole fade takes 0.4 s.
    alpha_ -= Time::deltaTime() / 0.4f;
    if (auto* group = GetComponent<UIGroup>()) group->alpha = std::max(alpha_, 0.0f);
    if (alpha_ <= 0.0f) gameObject().SetActive(false);
}

void TextPulse::Update() {
    auto* text = GetComponent<UIText>();
    auto* rect = GetComponent<UIRect>();
    if (!text || !rect) return;
    if (text->text != last_) {
        // The first text found only fills last_, so the label does not swell when the scene opens.
        if (!last_.empty()) leftSec_ = pulseSec;
        last_ = text->text;
    }
    if (leftSec_ > 0.0f) leftSec_ = std::max(0.0f, leftSec_ - Time::deltaTime());
    const float f = leftSec_ / pulseSec;
    // Squaring makes the swelling die away quickly: with a peak of 1.3 the scale is 1.3 at the
    // change and 1.075 at half time.
    const float scale = 1.0f + (peakScale - 1.0f) * f * f;
    rect->effectScale = {scale, scale};
}

void LandingMarker::Update() {
    if (!ring.alive()) return;
    // Hidden first, so that every early return below leaves no ring from an earlier aim.
    ring->SetEnabled(false);
    if (!controller.alive() || !line.alive() || !line->enabled() || line->points.empty()) return;
    const arcade::MovedBubbleController* launcher = controller->MovedBubble();
    const arcade::GameField* field = controller->_gameField.get();
    if (!launcher || !field) return;
    arcade::Point cell;
    if (!launcher->ProbeAttach(line->points.back(), probeRadius, cell)) return;
    // Where the field will settle it: the first free row at or below the cell.
    cell.X = std::clamp(cell.X, 0, field->Width() - 1);
    // The line's end can lie outside the field, so the cell is brought inside before the column is
    // read.
    cell.Y = std::max(cell.Y, 0);
    while (cell.Y < field->Height() && field->GetBubble(cell)) ++cell.Y;
    // True for the last row and also for a full column, where the search ran one past it: with 10
    // rows, 9 and 10.
    const bool endsMatch = cell.Y >= field->Height() - 1;
    gameObject().SetPosition(field->gameObject().TransformPoint(field->GetCenterPositionFromPoint(cell)));
    ring->color = endsMatch ? Color{1.0f, 0.35f, 0.35f, 0.9f} : Color{1.0f, 1.0f, 1.0f, 0.7f};
    ring->SetEnabled(true);
}

void ArcadePraise::Start() {
    if (!controller.alive()) return;
    controller->OnEndGame.Add(this, &ArcadePraise::OnEndGame);
    subscribed_ = true;
}

void ArcadePraise::OnDestroy() {
    if (subscribed_ && controller.alive()) controller->OnEndGame.Remove(this, &ArcadePraise::OnEndGame);
}

// Reads the score when the event comes, so the score must be final by then. The texts are set
// before SelectLanguage, which puts the chosen one up.
void ArcadePraise::OnEndGame() {
    if (!praise.alive() || lines.empty()) return;
    const PraiseLine& line = PraiseFor(lines, arcade::GameScore::Score);
    praise->EN = line.en;
    praise->GER = line.de;
    praise->SelectLanguage();
}

void ShotPopups::Start() {
    // The score is shared and may not be zero here, so the first shot is measured from this value.
    scoreBefore_ = arcade::GameScore::Score;
    if (!controller.alive() || !controller->MovedBubble()) return;
    controller->MovedBubble()->StopMove.Add(this, &ShotPopups::OnStopMove);
    subscribed_ = true;
}

void ShotPopups::OnDestroy() {
    if (subscribed_ && controller.alive() && controller->MovedBubble())
        controller->MovedBubble()->StopMove.Remove(this, &ShotPopups::OnStopMove);
}

void ShotPopups::OnStopMove(arcade::Bubble*, arcade::Point position) {
    // The gain is the change since the last landing, so the shot's points must be counted before
    // StopMove is raised. The base moves on before the checks below, so a label that is not shown
    // does not add its points to the next one.
    const int gained = arcade::GameScore::Score - scoreBefore_;
    scoreBefore_ = arcade::GameScore::Score;
    if (gained <= 0 || !popups.alive() || !controller.alive() || !controller->_gameField.alive()) return;
    const arcade::GameField& field = *controller->_gameField;
    const Vec2 centre = field.gameObject().TransformPoint(field.GetCenterPositionFromPoint(position));
    popups->Show(gained, centre, gained / 10);
}

}  // namespace app
