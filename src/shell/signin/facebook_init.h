#pragma once
// Initialises the social network's login where a scene needs it without the sign-in screen (a start
// straight into the menu): reports the app as activated once the client is ready.
#include "net/oauth/social_login.h"
#include "platform/game_object.h"

namespace bubbles {

class FacebookInit : public platform::Component {
  public:
    // The login to use; the default instance when null (tests hand in their own).
    platform::oauth::SocialLogin* social = nullptr;
    void Awake() override;
};

}  // namespace bubbles
