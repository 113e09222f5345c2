#pragma once
// The avatar catalogue: five avatar pictures indexed by the profile's Icon. Lives across scene changes;
// consumers find it by type.
#include <vector>

#include "platform/game_object.h"
#include "platform/image.h"

namespace bubbles {

class ProfileIcons : public platform::Component {
  public:
    std::vector<platform::SpriteRef> Avatars;

    void Awake() override;
};

}  // namespace bubbles
