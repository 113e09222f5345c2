#pragma once
// This device's player's points in an online match: 10 per popped bubble, counted only on the popping
// taps made during this player's own turn. The opponent's total arrives at the end of the match.
#include <cstdint>

#include "match/multiplayer_score_link.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace platform {
class UIText;
}

namespace bubbles {

class ScoreOnline : public platform::Component, public IPlayerMatchScore {
  public:
    static inline platform::Ref<ScoreOnline> instance;

    platform::Ref<platform::UIText> outText;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    std::int32_t Score() const { return _score; }
    // Stores the value and shows it in outText.
    void SetScore(std::int32_t value);
    void Init();
    void AddScore();
    int PlayerMatchScore() const override { return _score; }
    // The opponent's points as seen on this board (not shown): what a device coming back is told.
    std::int32_t OpponentScore() const { return opponentScore_; }
    void SetOpponentScore(std::int32_t value) { opponentScore_ = value; }

  private:
    std::int32_t _score = 0;
    std::int32_t opponentScore_ = 0;
};

}  // namespace bubbles
