#pragma once
// "+N" labels that rise and fade where a group was popped, so a pop's worth is seen where it happened.
#include <functional>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/routine.h"

namespace app {

class ScorePopups : public platform::Component {
  public:
    // Points shown per popped bubble (the tap game's +20).
    int pointsPerBubble = 20;
    // True while a pop is the opponent's (the computer's, the other device's): its label takes the
    // opponent's colours, since the player's score does not move. Unset: every pop is the player's.
    std::function<bool()> opponentMoves;
    // Labels stay below this many reference pixels from the top, clear of the top bar.
    float topClearPx = 104.0f;

    void Start() override;
    void OnDestroy() override;
    void OnPop();
    // A "+points" label rising from a world point; count (bubbles) sets its size.
    void Show(int points, platform::Vec2 worldCentre, int count, bool opponent = false);

  private:
    platform::Routine Rise(platform::Ref<platform::GameObject> label);
    bool subscribed_ = false;
};

}  // namespace app
