/*
 * Sends pointer clicks and presses from code through the same interactable check before onClick
 * fires.
 */
#include "platform/ui/button.h"

namespace platform {

void Button::OnPointerClick(const PointerEvent&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace platform
