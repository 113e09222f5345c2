#include "app/arcade_hud.h"

#include <algorithm>
#include <cmath>

#include "app/score_popups.h"
#include "arcade/game_controller.h"
#include "arcade/game_field.h"
#include "arcade/game_score.h"
#include "arcade/moved_bubble_controller.h"
#include "platform/time.h"
#include "platform/ui/ui_group.h"

namespace app {

using namespace platform;

namespace {
constexpr float kShakeSec = 0.18f;
constexpr float kShakeWorld = 0.035f;
constexpr float kWarnFrom = 0.8f;
}  // namespace

void DescentMeter::Start() {
    if (camera.alive()) _cameraRest = camera->position();
}

void DescentMeter::Update() {
    if (!controller.alive() || !fillImage.alive()) return;
    const float progress = controller->IsEnded() ? 0.0f : controller->DescentProgress();
    if (progress + 0.5f < _lastProgress) _shakeLeftSec = kShakeSec;  // the period wrapped: a descent
    _lastProgress = progress;
    fillImage->fillAmount = progress;
    // Warms to red as the descent nears, and pulses in its last moments.
    const float warn = progress < kWarnFrom ? 0.0f : (progress - kWarnFrom) / (1.0f - kWarnFrom);
    const float pulse = warn > 0.0f ? 0.5f + 0.5f * std::sin(Time::time() * 18.0f) : 0.0f;
    fillImage->color = {1.0f, 1.0f - 0.6f * warn, 1.0f - 0.7f * warn, 1.0f - 0.25f * pulse * warn};
    if (!camera.alive()) return;
    if (_shakeLeftSec <= 0.0f) {
        camera->SetPosition(_cameraRest);
        return;
    }
    _shakeLeftSec -= Time::deltaTime();
    const float f = _shakeLeftSec / kShakeSec;
    camera->SetPosition(_cameraRest + Vec2{0.0f, kShakeWorld * f * std::sin(_shakeLeftSec * 90.0f)});
}

void AimHint::Update() {
    if (!_fading && controller.alive() && controller->MovedBubble() && controller->MovedBubble()->IsMoving())
        _fading = true;
    if (!_fading) return;
    _alpha -= Time::deltaTime() / 0.4f;
    if (auto* group = GetComponent<UIGroup>()) group->alpha = std::max(_alpha, 0.0f);
    if (_alpha <= 0.0f) gameObject().SetActive(false);
}

void ShotPopups::Start() {
    _scoreBefore = arcade::GameScore::Score;
    if (!controller.alive() || !controller->MovedBubble()) return;
    controller->MovedBubble()->StopMove.Add(this, &ShotPopups::OnStopMove);
    _subscribed = true;
}

void ShotPopups::OnDestroy() {
    if (_subscribed && controller.alive() && controller->MovedBubble())
        controller->MovedBubble()->StopMove.Remove(this, &ShotPopups::OnStopMove);
}

void ShotPopups::OnStopMove(arcade::Bubble*, arcade::Point position) {
    const int gained = arcade::GameScore::Score - _scoreBefore;
    _scoreBefore = arcade::GameScore::Score;
    if (gained <= 0 || !popups.alive() || !controller.alive() || !controller->_gameField.alive()) return;
    const arcade::GameField& field = *controller->_gameField;
    const Vec2 centre = field.gameObject().TransformPoint(field.GetCenterPositionFromPoint(position));
    popups->Show(centre, gained, gained / 10);
}

}  // namespace app
