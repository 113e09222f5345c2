#pragma once
// The tap game by keyboard: the arrow keys move a ring over the board's cells and Enter or Space taps the
// cell under it, through the same input path as a finger. The ring shows from the first arrow press.
#include "platform/game_object.h"
#include "platform/ref.h"

namespace app {

class BoardKeyCursor : public platform::Component {
  public:
    // The board's input; the cursor rests while it is off (a window is open).
    platform::Ref<platform::Component> boardInput;
    platform::Ref<platform::GameObject> ring;
    int column = 0;
    int row = 0;

    void Start() override;
    void Update() override;

  private:
    void Place();
    bool _shown = false;
};

}  // namespace app
