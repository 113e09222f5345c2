#pragma once
// The scene's language switch: stores the player's choice and announces it. One is registered at a time;
// the registration lapses with its scene, and the next scene's switch takes over.
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace shell {

class LanguageChanger : public platform::Component {
  public:
    // The registered switch; not alive when none is.
    static inline platform::Ref<LanguageChanger> Instance;

    // Raised after each change of language made through this switch.
    platform::Event OnChanged;

    // Registers itself, or destroys itself when another switch is registered.
    void Awake() override;
    void OnDestroy() override;

    // Stores the choice (0 English, any other value German) and raises OnChanged. The localisation
    // service follows the same stored choice, so texts with translation names change too.
    void SelectLanguage(int index);
};

}  // namespace shell
