#pragma once
// The single-player end window: shows the final score (eight digits) when the match ends.
#include <string>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/ui_text.h"

namespace bubbles {

class BubbleEndGameMessage : public platform::Component {
  public:
    static inline platform::Ref<BubbleEndGameMessage> instance;

    // The window's object, inactive until the end.
    platform::Ref<platform::GameObject> messageEndGame;
    // The score line inside the window.
    platform::Ref<platform::UIText> textScore;

    void Awake() override;
    void Start() override;

    void EndGame();
    const std::string& ShownScore() const { return shownScore_; }

  private:
    std::string shownScore_;
    platform::Subscription endGame_;
};

// Creates the "EndGameMessage" object with its hidden "EndWindow" child in the current world; the game's
// HUD fills the window.
BubbleEndGameMessage& CreateEndGameMessage();

}  // namespace bubbles
