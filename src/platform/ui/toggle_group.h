#pragma once
// Keeps at most one of its toggles on (a choice such as the language). With allowSwitchOff false the
// one that is on cannot be clicked off.
#include <vector>

#include "platform/game_object.h"
#include "platform/ref.h"

namespace platform {

class Toggle;

class ToggleGroup : public Component {
  public:
    bool allowSwitchOff = false;

    // The first toggle that is on, or null.
    Toggle* ActiveToggle() const;
    bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
    // Switches every toggle off (with their events); only when allowSwitchOff.
    void SetAllTogglesOff();

  private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    // Turns the others off after t turned on.
    void NotifyOn(Toggle* t);
    std::vector<Ref<Toggle>> toggles_;
};

}  // namespace platform
