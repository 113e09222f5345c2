#pragma once
// The rank badge catalogue: four badges indexed by the profile's Rank. Lives across scene changes;
// consumers find it by type.
#include <vector>

#include "platform/game_object.h"
#include "platform/image.h"

namespace bubbles {

class ProfileRanks : public platform::Component {
  public:
    std::vector<platform::SpriteRef> Icons;

    void Awake() override;
};

}  // namespace bubbles
