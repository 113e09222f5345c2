#pragma once
// The turn label: "Your turn" or "Opponent's turn", refreshed whenever the turn changes; "Opponent away"
// while the opponent's connection is lost.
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
    // While the opponent is away the label says so instead of whose turn it is.
    void SetOpponentAway(bool away);

  private:
    bool away_ = false;
};

}  // namespace bubbles
