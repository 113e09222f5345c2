#pragma once
// Pointer callbacks on any UI element: down when pressed on it, up when that press ends (wherever),
// click when released over it. Its rect catches the pointer even without a graphic.
#include "platform/event.h"
#include "platform/ui/ui_behaviour.h"

namespace platform {

class PointerHandler : public UIBehaviour {
  public:
    Event onPointerDown;
    Event onPointerUp;
    Event onPointerClick;
    bool raycastTarget = true;

    // The event being delivered (valid inside the callbacks, kept until the next one).
    const PointerEvent& lastEvent() const { return last_; }

    bool IsRaycastTarget() const override { return raycastTarget; }
    bool WantsPointerDown() const override { return true; }
    bool WantsClick() const override { return true; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnPointerClick(const PointerEvent& e) override;

  private:
    PointerEvent last_;
};

}  // namespace platform
