#pragma once
// Routes the pointer (mouse button 0, which touches drive too) to the UI. On a press the topmost element
// under the pointer is found (canvas order, then hierarchy order; inactive objects, disabled components,
// non-raycast graphics and groups that do not block are skipped); pointer-down goes to the first object
// from it upwards that wants it, and a click fires on release when the pointer is over the same control.
// The focused input field receives the typed text.
#include "platform/math.h"
#include "platform/world.h"

namespace platform {

class InputField;

class UIEventSystem : public WorldSystem {
  public:
    // Registers the system after the input system (installing that too when needed).
    static void Install();
    static void Uninstall();

    // Whether a UI element catches the pointer at this screen point; game input ignores such taps.
    static bool IsPointerOverUI(Vec2 screen);
    // At the current mouse position.
    static bool IsPointerOverUI();
    // The topmost object catching the pointer at this point, or null.
    static GameObject* Raycast(Vec2 screen);

    static InputField* focusedField();
    // Moves the focus (null clears it); the field that loses it gets onEndEdit.
    static void SetFocus(InputField* field);

    void PollInput() override;
    void OnWorldReset() override;
};

}  // namespace platform
