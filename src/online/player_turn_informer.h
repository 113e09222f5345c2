#pragma once
// The turn label: "Your turn" or "Opponent's turn", refreshed whenever the turn changes.
#include "platform/game_object.h"
#include "platform/ref.h"

namespace platform {
class UIText;
}

namespace bubbles {

class PlayerTurnInformer : public platform::Component {
  public:
    platform::Ref<platform::UIText> _turnInfo;
    bool _isChanged = false;

    void Start() override;
    void Update() override;

    void ChangeTurn();
};

}  // namespace bubbles
