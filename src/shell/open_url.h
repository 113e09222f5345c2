#pragma once
// A link button: opens its address in the browser through the platform's checked opener.
#include <string>

#include "platform/game_object.h"

namespace shell {

class OpenURL : public platform::Component {
  public:
    std::string _url;
    // False when the address was refused or no browser could be started.
    bool OpenLink();
};

}  // namespace shell
