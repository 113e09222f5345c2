#pragma once
// Chooses English on the first run, before the player has picked a language.
#include "platform/game_object.h"

namespace shell {

class SetDefaultlLanguage : public platform::Component {
  public:
    // Stores English when no language choice is stored yet; an existing choice is kept.
    void Start() override;
};

}  // namespace shell
