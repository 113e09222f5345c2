#include "platform/ui/pointer_handler.h"

namespace platform {

void PointerHandler::OnPointerDown(const PointerEvent& e) {
    _last = e;
    onPointerDown.Invoke();
}

void PointerHandler::OnPointerUp(const PointerEvent& e) {
    _last = e;
    onPointerUp.Invoke();
}

void PointerHandler::OnPointerClick(const PointerEvent& e) {
    _last = e;
    onPointerClick.Invoke();
}

}  // namespace platform
