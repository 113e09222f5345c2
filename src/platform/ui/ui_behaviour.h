#pragma once
// Base of the UI components. The event system hit-tests rects and routes pointer events to the
// first object, from the hit one up through its parents, that has a component wanting that event.
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace platform {

class UIRect;

struct PointerEvent {
    Vec2 position{};       // screen pixels, now
    Vec2 pressPosition{};  // where the press began
    Vec2 delta{};          // movement since the last event of this press
    int button = 0;
};

class UIBehaviour : public Component {
  public:
    // Adds a default UIRect when the object has none yet.
    void Awake() override;
    // The rect of this object; null only if it was removed.
    UIRect* rect() const;

    // Whether this component makes its object's rect catch the pointer.
    virtual bool IsRaycastTarget() const { return false; }
    virtual bool WantsPointerDown() const { return false; }
    virtual bool WantsClick() const { return false; }
    virtual bool WantsDrag() const { return false; }
    virtual void OnPointerDown(const PointerEvent& /*e*/) {}
    // Sent to what got the press, wherever the pointer is released.
    virtual void OnPointerUp(const PointerEvent& /*e*/) {}
    // Pressed and released over the same element.
    virtual void OnPointerClick(const PointerEvent& /*e*/) {}
    // The pointer moved while pressed.
    virtual void OnDrag(const PointerEvent& /*e*/) {}
    // Called by each layout pass before this object's rect is computed (visual state, child anchors).
    virtual void OnPreLayout() {}

  private:
    mutable Ref<UIRect> rect_;
};

}  // namespace platform
