#pragma once
// Adds a finished arcade match's score to the profile's arcade total, once per scene. It listens to the
// arcade match's own end event, and records nothing in a scene without an arcade match.
#include <optional>

#include "platform/event.h"
#include "platform/game_object.h"
#include "profile/player_profile.h"

namespace bubbles {

class IArcadeResult;

class AddScoreToProfileArcade : public platform::Component {
  public:
    // Loaded from the signed-in account when the scene starts, unless set before.
    std::optional<PlayerProfile> _playerProfile;
    bool _isSendingScore = false;
    // The scene's arcade match, taken when the scene starts; none in other scenes.
    IArcadeResult* _gameController = nullptr;

    void Start() override;

    void AddScore();

  private:
    platform::Subscription endGame_;
};

}  // namespace bubbles
