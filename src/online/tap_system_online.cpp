/*
 * Turns a press into a world point, sends it to both devices, and applies it here only when it
 * comes back through the ordered queue. SendWorldTap counts the tap as in flight and the received
 * call takes it off again, so Idle refuses a second tap in between.
 */
#include "online/tap_system_online.h"

#include <cmath>

#include "board/bubble_behaviour.h"
#include "net/network_view.h"
#include "online/grid_generator_online.h"
#include "online/relayed_call_queue.h"
#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/input.h"
#include "platform/physics2d.h"
#include "platform/time.h"
#include "tapgame/bubble_tap_game_controller.h"
#include "tapgame/tapgame_scene.h"

namespace bubbles {

using platform::net::ArgType;

void TapSystemOnline::Awake() {
    platform::Input::Install();
    view_ = platform::Ref<platform::NetworkView>(gameObject().GetComponent<platform::NetworkView>());
    if (!view_.alive()) return;
    view_->AddRpc("TryTapBubble", {ArgType::Float, ArgType::Float},
                  [this](const std::vector<platform::RpcArg>& a, const platform::RpcInfo& info) {
                      const float x = std::get<float>(a[0]);
                      const float y = std::get<float>(a[1]);
                      const bool mine = info.Sender.IsLocal;
                      // The send frame is taken off on arrival, but tapsInFlight_ drops only when
                      // the queue runs the call, so the round trip leaves out the wait for the
                      // board.
                      if (mine && !sentAt_.empty()) {
                          // Counted in the game's frames, the time the match saw the tap travel: a
                          // replay of the match sees it the same.
                          const std::uint64_t frames = platform::Time::frameCount() - sentAt_.front();
                          sentAt_.pop_front();
                          // The current frame's length stands for all of them: 6 frames at 1/60 s
                          // give 100 ms.
                          lastRoundTripMs_ = std::round(static_cast<double>(frames) *
                                                        platform::Time::unscaledDeltaTime() * 1000.0);
                      }
                      platform::Ref<TapSystemOnline> self(this);
                      RunInOrder(
                          [self, x, y, mine] {
                              if (!self.alive()) return;
                              if (mine && self->tapsInFlight_ > 0) --self->tapsInFlight_;
                              self->TryTapBubble(x, y);
                          },
                          true);
                  });
}

void TapSystemOnline::Update() {
    if (platform::Input::touchCount() > 0) {
        const platform::Touch touch = platform::Input::GetTouch(0);
        if (touch.phase == platform::TouchPhase::Began) Tap(touch.position);
        // While a finger is down the mouse is not read, so one frame cannot send two taps.
        return;
    }
    if (platform::Input::GetMouseButtonDown(0)) Tap(platform::Input::mousePosition());
}

bool TapSystemOnline::Idle() const {
    // Received calls still waiting count as well, since they may change the board or the turn.
    return tapsInFlight_ == 0 && (!RelayedCallQueue::Instance.alive() || RelayedCallQueue::Instance->Empty());
}

void TapSystemOnline::Tap(platform::Vec2 pos) {
    const platform::Camera* camera = platform::Camera::main();
    const platform::Vec2 world =
        camera ? camera->ScreenToWorldPoint(pos) : platform::CameraView::Default().ScreenToWorld(pos);
    SendWorldTap(world);
}

bool TapSystemOnline::SendWorldTap(platform::Vec2 world) {
    if (!IsTapBoardSettled() || !GridGeneratorOnline::MatchReady() || !Idle() || !view_.alive()) return false;
    if (!view_->RPC("TryTapBubble", platform::RpcTarget::All, {world.x, world.y})) return false;
    // Counted only after a successful send; a tap that never left has no echo to lower the count,
    // and Idle would stay false.
    ++tapsInFlight_;
    sentAt_.push_back(platform::Time::frameCount());
    return true;
}

void TapSystemOnline::TryTapBubble(float posX, float posY) {
    auto& controller = BubbleTapGameController::instance;
    if (!controller.alive()) return;
    // The ray has no direction, so it tests the point itself.
    const auto hits = platform::Physics2D::RaycastAll({posX, posY}, {0.0f, 0.0f}, 0.01f);
    if (hits.empty()) {
        controller->TapSomeWere();
        return;
    }
    auto* bubble = hits.front().collider->gameObject().GetComponent<BubbleBehaviour>();
    // A hit on something other than a bubble does nothing, unlike a miss, which deselects.
    if (!bubble) return;
    controller->TapBubble(BubbleRef(bubble));
}

}  // namespace bubbles
