#pragma once
// The turn label of a match against the computer: "Your turn" or "Opponent's turn", switched each time
// the turn changes hands.
#include <string>

#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui/ui_text.h"

namespace bubbles {

class TurnInformerAI : public platform::Component {
  public:
    // Keeps its scene text until the first change; may be absent (headless runs read ShownName).
    platform::Ref<platform::UIText> _infoTurn;
    // The turn last shown.
    bool _turn = true;

    void Start() override;
    platform::Routine WatchTurn();

    // The translation name last set, "" before the first change.
    const std::string& ShownName() const { return shownName_; }

  private:
    std::string shownName_;
};

}  // namespace bubbles
