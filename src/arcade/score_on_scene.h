#pragma once
// Shows the arcade score, rewriting the text only when the score changes.
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui/ui_text.h"

namespace arcade {

class ScoreOnScene : public platform::Component {
  public:
    platform::Ref<platform::UIText> _score;

    void Start() override;

  private:
    platform::Routine WaitChange();
    int _lastScore = 0;
};

}  // namespace arcade
