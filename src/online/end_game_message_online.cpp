/*
 * Joins three things that can come in varying order: the end of the match here, the opponent's
 * score and the room callbacks. EndGame sends the own score and starts WaitResult, which sleeps
 * until SetEnemyScore sets _isRecive or a room callback sets opponentGone_. Both are kept as
 * flags, so a score or a departure that comes before this device's own end still counts.
 * WaitResult then finishes in ShowResult or ShowWithoutOpponent, which both fill in the players
 * through ShowProfiles.
 */
#include "online/end_game_message_online.h"

#include <cstdio>

#include "i18n/localized_text.h"
#include "match/bubble_global_game_state.h"
#include "match/result_display.h"
#include "net/network_view.h"
#include "online/online_target.h"
#include "online/profile_online.h"
#include "online/score_online.h"
#include "platform/log.h"
#include "platform/singleton.h"
#include "platform/world.h"
#include "profile/profile_icons.h"
#include "profile/profile_ranks.h"

namespace bubbles {

using platform::net::ArgType;

using namespace result_display;

void EndGameMessageOnline::Awake() {
    // A refused duplicate returns before registering anything; registered_ stays false, so its
    // OnDestroy leaves the service's targets alone.
    if (!platform::ClaimSingleton(instance, this, platform::DuplicateRemoval::Component)) return;
    view_ = platform::Ref<platform::NetworkView>(gameObject().GetComponent<platform::NetworkView>());
    if (!view_.alive()) return;
    view_->AddRpc("SetEnemyScore", {ArgType::Int},
                  [this](const std::vector<platform::RpcArg>& a, const platform::RpcInfo& info) {
                      // Sent to the master client, an own score comes back to this device when the
                      // opponent has left and it became the master: it is not the opponent's.
                      if (info.Sender.IsLocal) return;
                      SetEnemyScore(std::get<std::int32_t>(a[0]));
                  });
    service_ = &view_->Service();
    service_->AddCallbackTarget(this);
    registered_ = true;
}

void EndGameMessageOnline::OnDestroy() {
    // The view may be gone first in the same teardown; the service is not, and must forget this target.
    if (registered_ && service_) service_->RemoveCallbackTarget(this);
    registered_ = false;
}

void EndGameMessageOnline::Start() {
    if (BubbleGlobalGameState::Instance.alive())
        endGame_ = BubbleGlobalGameState::Instance->OnEndGame.Subscribe(this, &EndGameMessageOnline::EndGame);
    Init();
}

void EndGameMessageOnline::Init() {
    ShowObject(_win, false);
    ShowObject(_lose, false);
    ShowObject(_draw, false);
    _profileIcons = platform::FindObjectOfType<ProfileIcons>(true);
    _profileRanks = platform::FindObjectOfType<ProfileRanks>(true);
}

// Gives 0 when no ScoreOnline is alive, and EndGame sends that 0 as the final score.
int EndGameMessageOnline::MyScore() const {
    return ScoreOnline::instance.alive() ? ScoreOnline::instance->Score() : 0;
}

void EndGameMessageOnline::EndGame() {
    PrepareProfileInformation();
    // Sent before the waiting_ check, so a repeated end sends the score again without starting a
    // second routine.
    if (view_.alive()) view_->RPC("SetEnemyScore", OpponentTarget(view_->Service()), {MyScore()});
    if (waiting_) return;  // a second end: the routine already waits and shows the same values
    waiting_ = true;
    StartRoutine(WaitResult());
}

void EndGameMessageOnline::PrepareProfileInformation() {
    _myProfile.emplace();
    _myProfile->Initialization();
    // Cleared first, so that a record from an earlier call does not remain when _profileOnline is
    // gone.
    _otherProfile.reset();
    if (_profileOnline.alive()) _otherProfile = _profileOnline->GetOtherProfile();
}

platform::Routine EndGameMessageOnline::WaitResult() {
    if (!_isRecive && !(_awayNotice.alive() && _awayNotice->activeSelf())) ShowObject(_waitingMessage, true);
    auto arrivedOrGone = platform::Until([this] { return _isRecive || opponentGone_; });
    co_await arrivedOrGone;
    if (!_isRecive) {
        // A score may still arrive just after the departure is known, so the flag is read again
        // after the wait. The wait is not cut short: with the default 3 s, a score arriving after
        // 1 s is shown about 3.2 s after the departure.
        co_await platform::Wait(opponentGoneWaitSec);
        if (!_isRecive) {
            ShowWithoutOpponent();
            co_return;
        }
    }
    co_await platform::Wait(0.2f);
    ShowResult();
    waiting_ = false;
}

// A later score replaces the earlier one, but a window already open keeps its numbers until
// ShowResult runs again.
void EndGameMessageOnline::SetEnemyScore(std::int32_t enemyScore) {
    platform::Log("SetEnemyScore: " + std::to_string(enemyScore));
    _isRecive = true;
    _otherScore = enemyScore;
}

std::string EndGameMessageOnline::OpponentName() const { return _otherProfile ? _otherProfile->Name() : ""; }

void EndGameMessageOnline::ShowResult() {
    ShowObject(_waitingMessage, false);
    ShowObject(_messageEndGame, true);
    // Read anew, not taken from what EndGame sent: the score must not change in between, or the
    // two devices would compare different numbers.
    const int my = MyScore();
    outcome_ = my > _otherScore ? "win" : my == _otherScore ? "draw" : "lose";
    ShowObject(_win, outcome_ == "win");
    ShowObject(_draw, outcome_ == "draw");
    ShowObject(_lose, outcome_ == "lose");
    platform::Log("ShowResult\nmyScore: " + std::to_string(my) +
                  "\notherScore: " + std::to_string(_otherScore));
    ShowText(_textScoreMy, EightDigits(my));
    ShowText(_textScoreOther, EightDigits(_otherScore));
    ShowProfiles();
}

void EndGameMessageOnline::ShowProfiles() {
    // Stands in for a missing icon set; it must outlive the two references below, which may bind
    // to it.
    const std::vector<platform::SpriteRef> none;
    const auto& avatars = _profileIcons.alive() ? _profileIcons->Avatars : none;
    const auto& ranks = _profileRanks.alive() ? _profileRanks->Icons : none;
    if (_myProfile) {
        ShowSprite(_avatarMy, Entry(avatars, _myProfile->Icon()));
        ShowSprite(_rankMy, Entry(ranks, _myProfile->Rank()));
        ShowText(_nameMy, _myProfile->ShownName());
    }
    if (_otherProfile) {
        ShowSprite(_avatarOther, Entry(avatars, _otherProfile->Icon()));
        ShowSprite(_rankOther, Entry(ranks, _otherProfile->Rank()));
        ShowText(_nameOther, _otherProfile->Name());
    } else if (_nameOther.alive()) {
        // No record came: the opponent is shown with the first avatar and badge, under a plain title.
        ShowSprite(_avatarOther, Entry(avatars, 0));
        ShowSprite(_rankOther, Entry(ranks, 0));
        shell::LocalizedText::Set(*_nameOther, "Opponent");
    }
}

// Leaves _win, _draw and _lose as Init hid them, since there is no score to compare with.
void EndGameMessageOnline::ShowWithoutOpponent() {
    ShowObject(_waitingMessage, false);
    ShowObject(_messageEndGame, true);
    outcome_ = "left";
    ShowObject(_opponentLeftMessage, true);
    ShowText(_textScoreMy, EightDigits(MyScore()));
    ShowText(_textScoreOther, "--------");
    ShowProfiles();
    platform::Log("ShowResult: the opponent left without a final score");
}

// Only notes the departure; WaitResult decides what to show, and a score already received still
// leads to the normal result.
void EndGameMessageOnline::OnPlayerLeftRoom(const platform::NetPlayer&) { opponentGone_ = true; }

// This device's own lost connection takes the same path as a departed opponent, so the wait ends
// here too.
void EndGameMessageOnline::OnDisconnected(const std::string&) { opponentGone_ = true; }

}  // namespace bubbles
