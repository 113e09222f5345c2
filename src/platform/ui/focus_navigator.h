#pragma once
// Keyboard driving of the UI: Tab, Shift+Tab and the arrow keys move a visible focus ring over the
// buttons, sliders, toggles and text fields on screen, Enter or Space presses the focused button or flips
// the focused toggle, Left and Right move a focused slider. A focused text field takes the typing (and
// Enter, for its submit).
// A scene that uses the arrows itself (a board cursor) claims them; Tab still moves the focus then, and a
// focused slider still takes them.
#include "platform/world.h"

namespace platform {

class Selectable;

class FocusNavigator : public WorldSystem {
  public:
    // Registers the navigator after the UI event system (installing that too when needed).
    static void Install();
    static void Uninstall();

    static Selectable* focused();
    // Arrow keys go to the scene while claimed; reset on every scene change.
    static void SetArrowsClaimed(bool claimed);
    static bool arrowsClaimed();
    // This frame's arrow keys went to the focused control (a slider has the focus), not to the scene.
    static bool arrowsTakenByFocus();

    void PollInput() override;
    void OnWorldReset() override;
};

}  // namespace platform
