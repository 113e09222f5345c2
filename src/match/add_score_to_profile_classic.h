#pragma once
// Adds a finished single-player match's score (BubbleGlobalScore) to the profile's classic total, once
// per scene even when the match is ended more than once.
#include <optional>

#include "platform/event.h"
#include "platform/game_object.h"
#include "profile/player_profile.h"

namespace bubbles {

class AddScoreToProfileClassic : public platform::Component {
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
