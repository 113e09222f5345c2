/*
 * Stores each pointer event before firing the matching callback, so subscribers, which get no
 * arguments, can read it through lastEvent.
 */
#include "platform/ui/pointer_handler.h"

namespace platform {

void PointerHandler::OnPointerDown(const PointerEvent& e) {
    last_ = e;
    onPointerDown.Invoke();
}

void PointerHandler::OnPointerUp(const PointerEvent& e) {
    last_ = e;
    onPointerUp.Invoke();
}

void PointerHandler::OnPointerClick(const PointerEvent& e) {
    last_ = e;
    onPointerClick.Invoke();
}

}  // namespace platform
