#pragma once
// Adds the player's own score of a finished match against an opponent (online, the computer) to the
// profile's multiplayer total, once per scene even when the match is ended more than once.
#include <optional>

#include "platform/event.h"
#include "platform/game_object.h"
#include "profile/player_profile.h"

namespace bubbles {

class AddScoreToProfileMultiplayer : public platform::Component {
  public:
    // Loaded from the signed-in account when the scene starts, unless set before.
    std::optional<PlayerProfile> _playerProfile;
    bool _isSendingScore = false;

    void Start() override;

    void AddScore();

  private:
    platform::Subscription endGame_;
};

}  // namespace bubbles
