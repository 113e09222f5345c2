#pragma once
// State lines of a scripted computer match: one "turn" line per popping tap (who popped, how many, the
// board as it was, both scores after it) and the "result" line at the end.
#include <string>

#include "platform/event.h"
#include "platform/game_object.h"

namespace app {

class AiGameStatePrinter : public platform::Component {
  public:
    // Subscribes to the pops; must start after the scores so it prints them with this pop counted.
    void Start() override;

    void EmitResult() const;

  private:
    void BeforePop();
    void AfterPop();
    bool playerPopped_ = false;
    int popped_ = 0;
    std::string before_;
    platform::Subscription beforePop_;
    platform::Subscription afterPop_;
};

}  // namespace app
