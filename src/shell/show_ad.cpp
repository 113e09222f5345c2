/*
 * Shows a full-screen ad after a game ends. Start subscribes AdShow to the end events of whichever
 * game controllers the scene has, and OnDestroy takes the subscriptions back. AdShow reports the
 * match and leaves the showing to a delayed routine.
 */
#include "shell/show_ad.h"

#include "arcade/game_controller.h"
#include "match/bubble_global_game_state.h"
#include "platform/world.h"
#include "shell/ad_service.h"

namespace shell {

using namespace platform;

void ShowAd::Start() {
    _isShow = false;
    _gameController = FindObjectOfType<arcade::GameController>();
    if (_gameController.alive()) _gameController->OnEndGame.Add(this, &ShowAd::AdShow);
    if (auto& state = bubbles::BubbleGlobalGameState::Instance; state.alive() && !_subscribed) {
        state->OnEndGame.Add(this, &ShowAd::AdShow);
        _subscribed = true;
    }
    if (AdService::IsSupported()) AdService::Initialize(AdService::GameId(), false);
}

void ShowAd::OnDestroy() {
    if (_gameController.alive()) _gameController->OnEndGame.Remove(this, &ShowAd::AdShow);
    if (auto& state = bubbles::BubbleGlobalGameState::Instance; _subscribed && state.alive())
        state->OnEndGame.Remove(this, &ShowAd::AdShow);
}

void ShowAd::AdShow() {
    if (_isShow) return;
    // _counted is apart from _isShow because both events may fire while no ad has been shown yet:
    // the match is still reported once, and before the routine asks IsReady.
    if (!_counted) {
        _counted = true;
        AdService::MatchEnded();
    }
    StartRoutine(ShowLater());
}

Routine ShowAd::ShowLater() {
    co_await Wait(0.5f);
    // Two ends close together: the first to find an ad ready shows it, the other finds _isShow set.
    if (_isShow || !AdService::IsReady()) co_return;
    AdService::Show();
    _isShow = true;
}

}  // namespace shell
