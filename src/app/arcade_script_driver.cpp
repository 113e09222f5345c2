/*
 * Plays a scripted match and reports it as state lines. Start hooks the controller's events and
 * takes a text snapshot of the field. After that, Update fires the next aim once the launcher is
 * ready and nothing is popping, OnStopMove reports where the shot stuck, and FixedUpdate reports
 * field changes that no shot accounts for. They share lastField_, so the before text of a report
 * is the after text of the previous one. The ended_ flag silences the driver once the match is
 * over.
 */
#include "app/arcade_script_driver.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "arcade/bubble.h"
#include "arcade/field_text.h"
#include "arcade/game_controller.h"
#include "arcade/game_field.h"
#include "arcade/game_score.h"
#include "arcade/input_system.h"
#include "arcade/moved_bubble_controller.h"
#include "platform/camera.h"
#include "platform/state_output.h"
#include "platform/system.h"
#include "platform/world.h"

namespace app {

using platform::StateOutput;

namespace {
// Keys in the order the documentation gives them.
using Line = nlohmann::ordered_json;

// Four decimals: what a float position means, without its binary tail.
double Rounded(float v) { return std::round(static_cast<double>(v) * 10000.0) / 10000.0; }
}  // namespace

std::string ArcadeScriptDriver::Field() const {
    return controller.alive() && controller->_gameField.alive() ? arcade::FieldText(*controller->_gameField)
                                                                : std::string();
}

void ArcadeScriptDriver::Start() {
    // Without a launcher subscribed_ stays false, which turns Update, FixedUpdate and OnDestroy
    // into no-ops.
    if (!controller.alive() || !controller->MovedBubble()) return;
    controller->MovedBubble()->StopMove.Add(this, &ArcadeScriptDriver::OnStopMove);
    controller->OnEndGame.Add(this, &ArcadeScriptDriver::OnEnd);
    subscribed_ = true;
    // Baseline for later comparisons; without it the first physics step would report the whole
    // field as a descent.
    lastField_ = Field();
    const platform::Vec2 launcher = controller->StartPoint();
    StateOutput::EmitOrdered(Line{{"event", "field"},
                                  {"columns", controller->_gameField->Width()},
                                  {"rows", controller->_gameField->Height()},
                                  {"launcher", {Rounded(launcher.x), Rounded(launcher.y)}},
                                  {"field", lastField_}});
}

void ArcadeScriptDriver::OnDestroy() {
    if (!subscribed_ || !controller.alive()) return;
    // The events hold a pointer to this driver, so both handlers come off before it goes away. The
    // launcher may already be gone while the controller still lives.
    if (controller->MovedBubble())
        controller->MovedBubble()->StopMove.Remove(this, &ArcadeScriptDriver::OnStopMove);
    controller->OnEndGame.Remove(this, &ArcadeScriptDriver::OnEnd);
}

void ArcadeScriptDriver::FixedUpdate() {
    if (ended_ || !subscribed_) return;
    // Only the descent and the new row change the field during a physics step.
    std::string now = Field();
    if (now == lastField_) return;
    StateOutput::EmitOrdered(Line{{"event", "descent"}, {"before", lastField_}, {"after", now}});
    lastField_ = std::move(now);
}

void ArcadeScriptDriver::OnStopMove(arcade::Bubble* sender, arcade::Point position) {
    // The shot that would have entered the last row ended the match instead; the end line follows.
    if (ended_ || !controller.alive() || controller->IsEnded() || !sender) return;
    std::string after = Field();
    StateOutput::EmitOrdered(Line{{"event", "attached"},
                                  {"cell", {position.X, position.Y}},
                                  {"kind", static_cast<int>(sender->BubbleType)},
                                  {"bomb", sender->IsBomb},
                                  {"before", lastField_},
                                  {"after", after},
                                  {"score", arcade::GameScore::Score}});
    // Moves the baseline past this shot, or the next FixedUpdate would report the same change
    // again as a descent.
    lastField_ = std::move(after);
}

void ArcadeScriptDriver::OnEnd() {
    if (ended_) return;
    ended_ = true;
    const std::string shown =
        controller.alive() && controller->_scoreEndGame.alive() ? controller->_scoreEndGame->text : "";
    StateOutput::EmitOrdered(Line{{"event", "end"}, {"score", arcade::GameScore::Score}, {"shown", shown}});
    if (quitWhenDone) platform::Application::Quit();
}

// Ready means a bubble is loaded, the launcher is not moving, and no disposed bubble is left in
// the world. The controller must be alive, which Update checks first.
bool ArcadeScriptDriver::AtRest() const {
    const arcade::MovedBubbleController* launcher = controller->MovedBubble();
    if (!launcher || launcher->IsMoving() || !launcher->CurrentBubble()) return false;
    for (const arcade::Bubble* b : platform::World::Get().ObjectsOfType<arcade::Bubble>())
        if (b->IsDisposed()) return false;  // still popping or falling away
    return true;
}

void ArcadeScriptDriver::Update() {
    if (ended_ || !subscribed_ || !controller.alive() || controller->IsEnded()) return;
    if (!AtRest()) return;
    if (nextAim_ >= aims_.size()) {
        // With periodic set, the run goes on after the last aim and OnEnd does the quitting. An
        // empty aim list never quits here, so the driver then only reports the match.
        if (quitWhenDone && !aims_.empty() && !controller->periodic) platform::Application::Quit();
        return;
    }
    // The index moves on before the tap is sent, so an aim is used once even if the tap launches
    // nothing.
    const platform::Vec2 aim = aims_[nextAim_++];
    const platform::Camera* camera = platform::Camera::main();
    const platform::Vec2 screen =
        camera ? camera->WorldToScreenPoint(aim) : platform::CameraView::Default().WorldToScreen(aim);
    // Press, drag and release at the aim, through the same events the pointer raises.
    arcade::InputSystem* input = controller->Input();
    const arcade::Vector3 tap{screen.x, screen.y, 0.0f};
    input->TapDown.Invoke(tap);
    input->Tap.Invoke(tap);
    input->TapUp.Invoke(tap);
}

}  // namespace app
