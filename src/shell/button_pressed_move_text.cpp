/*
 * Looks up the label at Start, in the first child that holds a text, then moves its rect on press
 * and puts it back on release. Positions are handled y up and negated on the way into and out of
 * the rect.
 */
#include "shell/button_pressed_move_text.h"

#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace shell {

using namespace platform;

void ButtonPressedMoveText::Start() {
    _textGameObject = nullptr;
    for (GameObject* child : gameObject().children())
        if (auto* t = child->GetComponentInChildren<UIText>()) {
            _textGameObject = &t->gameObject();
            break;
        }
    _buttonTarget = GetComponent<Button>();
    // With OffsetY 4 this is (0, -4), which Place turns into an anchored y of 4.
    _pressPos = {0.0f, -OffsetY};
}

// The UI lays out with y down, so a label sinking by OffsetY moves down the screen.
void ButtonPressedMoveText::Place(Vec2 upPosition) {
    if (!_textGameObject.alive()) return;
    if (auto* r = _textGameObject->GetComponent<UIRect>())
        r->anchoredPosition = {upPosition.x, -upPosition.y};
}

void ButtonPressedMoveText::OnPointerDown(const PointerEvent&) {
    // A disabled button does not sink its label; with no button at all the label still moves.
    if (_buttonTarget.alive() && !_buttonTarget->IsInteractable()) return;
    Place(_pressPos);
}

// The label returns to the origin, not to a position saved at the press.
void ButtonPressedMoveText::OnPointerUp(const PointerEvent&) { Place({0.0f, 0.0f}); }

Vec2 ButtonPressedMoveText::LabelPosition() const {
    if (!_textGameObject.alive()) return {};
    const auto* r = _textGameObject->GetComponent<UIRect>();
    return r ? Vec2{r->anchoredPosition.x, -r->anchoredPosition.y} : Vec2{};
}

}  // namespace shell
