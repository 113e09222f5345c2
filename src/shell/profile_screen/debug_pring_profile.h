#pragma once
// A developer tool: writes the current profile's text form (never its password) to the log.
#include "platform/game_object.h"
#include "profile/player_profile.h"

namespace bubbles {

class DebugPringProfile : public platform::Component {
  public:
    PlayerProfile _playerProfile;
    void Awake() override;
    void PrintProfile();
};

}  // namespace bubbles
