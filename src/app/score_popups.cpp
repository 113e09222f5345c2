/*
 * Listens for the tap game's score event and averages the positions of the bubbles still selected
 * to find where the pop happened. Show turns that world point into a screen position, makes the
 * label there and starts a routine that lifts, fades and finally destroys it. The subscription
 * from Start is undone in OnDestroy, so the controller does not go on calling a destroyed
 * component.
 */
#include "app/score_popups.h"

#include <algorithm>
#include <string>

#include "app/ui_factory.h"
#include "board/bubble_global_container.h"
#include "platform/camera.h"
#include "platform/time.h"
#include "platform/ui/ui_group.h"
#include "platform/world.h"
#include "tapgame/bubble_tap_game_controller.h"

namespace app {

using namespace platform;
using bubbles::BubbleGlobalContainer;
using bubbles::BubbleTapGameController;

namespace {
constexpr float kRiseSec = 0.9f;
constexpr float kRisePx = 70.0f;
// The blue of the result window's "You lose!": the other side's points.
const Color kOpponentColour = Color::Rgb(150, 190, 255);
}  // namespace

void ScorePopups::Start() {
    auto& controller = BubbleTapGameController::instance;
    // There is no later retry: the controller must exist by now or pops show no labels.
    if (!controller.alive()) return;
    controller->OnAddScore.Add(this, &ScorePopups::OnPop);
    subscribed_ = true;
}

void ScorePopups::OnDestroy() {
    auto& controller = BubbleTapGameController::instance;
    // The controller may be gone first when a scene is torn down, so it is checked again here.
    if (subscribed_ && controller.alive()) controller->OnAddScore.Remove(this, &ScorePopups::OnPop);
}

void ScorePopups::OnPop() {
    const auto& container = BubbleGlobalContainer::Instance;
    const Camera* camera = Camera::main();
    if (!container.alive() || !camera) return;
    // The group is still selected while the pop events are raised.
    Vec2 centre{};
    int count = 0;
    for (const auto& b : container->SelectedBubbles) {
        if (!b.alive()) continue;
        centre += b->gameObject().position();
        ++count;
    }
    // Also guards the division below when no selected bubble is alive.
    if (count == 0) return;
    // Three bubbles at the default 20 points show "+60", placed at their mean position.
    Show(count * pointsPerBubble, centre / static_cast<float>(count), count,
         opponentMoves && opponentMoves());
}

void ScorePopups::Show(int points, Vec2 worldCentre, int count, bool opponent) {
    const Camera* camera = Camera::main();
    if (!camera) return;
    const Vec2 screen = camera->WorldToScreenPoint(worldCentre);
    // A top-row group's label starts low enough that its whole rise stays under the top bar.
    const float top = std::max(screen.y - 30.0f, topClearPx + kRisePx);
    // By default top is at least 174, so a full rise ends at 104. The text grows by 2 per bubble
    // up to ten: 40 for three, at most 54.
    UIText& text = MakeLabel(gameObject(), "ScorePopup", "+" + std::to_string(points), UIAnchor::TopLeft,
                             {screen.x - 80.0f, top}, {160, 60}, 34 + std::min(count, 10) * 2,
                             opponent ? kOpponentColour : palette::kAccent);
    text.outline = true;
    text.outlineColor = opponent ? Color::Rgb(30, 40, 110) : Color::Rgb(120, 50, 10);
    // Rise fades the label through this group, so it must be added before the routine starts.
    text.gameObject().AddComponent<UIGroup>();
    StartRoutine(Rise(&text.gameObject()));
}

Routine ScorePopups::Rise(Ref<GameObject> label) {
    const Vec2 start = label->GetComponent<UIRect>()->anchoredPosition;
    for (float t = 0.0f; t < kRiseSec; t += Time::deltaTime()) {
        co_await NextFrame();
        // The label can be destroyed while the routine waits, so it is checked after every wait
        // before it is touched.
        if (!label.alive()) co_return;
        const float f = t / kRiseSec;
        // The rise slows towards its end: halfway through the time the label has covered 0.75 of
        // the way, 52.5 of 70 pixels.
        label->GetComponent<UIRect>()->anchoredPosition = {start.x, start.y - kRisePx * f * (2.0f - f)};
        // Opaque for the first 60% of the time, then a straight fade: at f = 0.8 alpha is 0.5.
        label->GetComponent<UIGroup>()->alpha = f < 0.6f ? 1.0f : 1.0f - (f - 0.6f) / 0.4f;
    }
    if (label.alive()) Destroy(label.get());
}

}  // namespace app
