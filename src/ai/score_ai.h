#pragma once
// Both scores of a match against the computer: 10 points per popped bubble to the side that popped.
// Only the player's score is shown during the match.
#include <cstdint>

#include "match/multiplayer_score_link.h"
#include "match/score_readout.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/ui_text.h"

namespace bubbles {

class ScoreAI : public platform::Component, public IPlayerMatchScore {
  public:
    static inline platform::Ref<ScoreAI> Instance;

    std::int32_t MyScore = 0;
    std::int32_t OtherScore = 0;
    // Shows MyScore; may be absent (headless runs read ShownText).
    platform::Ref<platform::UIText> _scoreText;

    void Awake() override;
    // Subscribes to the pops; must start before the turn handler so points go to the side that moved.
    void Start() override;

    void Init();
    void AddScore();
    // End of match: the text goes blank and the scores stop counting; the values stay.
    void HideScore();

    int PlayerMatchScore() const override { return MyScore; }
    const std::string& ShownText() const { return readout_.Text(); }

  private:
    ScoreReadout readout_;
};

}  // namespace bubbles
