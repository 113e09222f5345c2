#pragma once
// The profile exchange of an online match: each device sends its player's record when the scene starts,
// and asks once more 2 s later when the opponent's has not arrived.
#include <optional>

#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "profile/player_profile.h"

namespace platform {
class NetworkView;
}

namespace bubbles {

class ProfileOnline : public platform::Component {
  public:
    std::optional<PlayerProfile> _myProfile;
    std::optional<PlayerProfile> _otherProfile;
    float requestAfterSec = 2.0f;

    void Awake() override;
    void Start() override;

    // Sends this device's record (its password member always empty) to the opponent.
    void Send();
    void RequestOther();
    // Remote operation: keeps the record as the opponent's profile; a later one replaces it.
    void SendProfile(const std::string& jsonProfile);
    // Logs both profiles and returns the opponent's (none when nothing arrived).
    const std::optional<PlayerProfile>& GetOtherProfile();

    platform::Routine RequestLater();

  private:
    platform::Ref<platform::NetworkView> view_;
};

}  // namespace bubbles
