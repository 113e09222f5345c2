#pragma once
// A developer tool beside the profile screen: adds 50 to each running total, or clears them and the rank.
// Its own copies of the totals, taken when it is created, are the base of every addition.
#include <cstdint>

#include "platform/game_object.h"
#include "profile/player_profile.h"

namespace bubbles {

class DebugAddScore : public platform::Component {
  public:
    PlayerProfile _playerProfile;
    std::int32_t classic = 0;
    std::int32_t arcade = 0;
    std::int32_t multiplayer = 0;

    void Awake() override;
    void AddScore();
    void ClearScore();
};

}  // namespace bubbles
