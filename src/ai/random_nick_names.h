#pragma once
// The made-up names the computer opponent plays under.
#include <string>
#include <vector>

#include "platform/game_object.h"

namespace bubbles {

class RandomNickNames : public platform::Component {
  public:
    std::vector<std::string> Names;
};

}  // namespace bubbles
