#pragma once
// A push button: onClick fires once when the pointer is pressed and released over it while it is
// interactable. Subscribe with onClick.Add(this, &MyComponent::OnPlay); Remove takes the same pair.
#include "platform/event.h"
#include "platform/ui/selectable.h"

namespace platform {

class Button : public Selectable {
  public:
    Event onClick;

    bool WantsClick() const override { return true; }
    void OnPointerClick(const PointerEvent& e) override;
    // Clicks it from code, as a tap would (nothing happens when it is not interactable).
    void Press();
};

}  // namespace platform
