#pragma once
// The result window of an online match: at this device's end the own score goes to the opponent, and the
// window (both avatars, ranks, names, scores, and win, draw or loss) opens once the opponent's score has
// come. When the opponent is gone without sending one, the window opens after a short wait with the own
// score and the way out, instead of never.
#include <optional>
#include <string>

#include "net/room_service.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "profile/player_profile.h"

namespace platform {
class NetworkView;
}

namespace bubbles {

class ProfileIcons;
class ProfileOnline;
class ProfileRanks;

class EndGameMessageOnline : public platform::Component, public platform::IRoomServiceCallbacks {
  public:
    static inline platform::Ref<EndGameMessageOnline> instance;

    platform::Ref<ProfileOnline> _profileOnline;
    platform::Ref<platform::GameObject> _messageEndGame;
    platform::Ref<platform::GameObject> _win, _lose, _draw;
    platform::Ref<platform::UIImage> _avatarMy, _rankMy, _avatarOther, _rankOther;
    platform::Ref<platform::UIText> _textScoreMy, _nameMy, _textScoreOther, _nameOther;
    // Shown between this device's end and the result; and when the opponent left without a score.
    platform::Ref<platform::GameObject> _waitingMessage, _opponentLeftMessage;
    // A panel that has the board's centre while it is shown (the opponent away): the waiting note
    // stays hidden meanwhile.
    platform::Ref<platform::GameObject> _awayNotice;
    std::optional<PlayerProfile> _myProfile, _otherProfile;
    platform::Ref<ProfileIcons> _profileIcons;
    platform::Ref<ProfileRanks> _profileRanks;
    std::int32_t _otherScore = 0;
    bool _isRecive = false;
    // How long to wait for a score once the opponent is known to be gone.
    float opponentGoneWaitSec = 3.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Init();
    void EndGame();
    void PrepareProfileInformation();
    void ShowResult();
    // Remote operation: the opponent's final score.
    void SetEnemyScore(std::int32_t enemyScore);

    platform::Routine WaitResult();

    void OnPlayerLeftRoom(const platform::NetPlayer& player) override;
    void OnDisconnected(const std::string& reason) override;

    // "win", "draw", "lose" once the result is shown; "left" when the opponent left without a score.
    const std::string& Outcome() const { return outcome_; }
    // The opponent's name as shown.
    std::string OpponentName() const;
    int MyScore() const;
    // This device has ended and the opponent's score has not come yet.
    bool WaitingForScore() const { return waiting_ && !_isRecive; }

  private:
    void ShowWithoutOpponent();
    void ShowProfiles();
    platform::Ref<platform::NetworkView> view_;
    platform::Subscription endGame_;
    std::string outcome_;
    bool opponentGone_ = false;
    bool registered_ = false;
    platform::RoomService* service_ = nullptr;
    bool waiting_ = false;
};

}  // namespace bubbles
