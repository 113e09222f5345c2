#pragma once
// The descent: every respawnPeriod seconds the whole board moves down one row and a new random row
// appears at the top, until the bottom row is reached.
#include "generation/grid_preset.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace bubbles {

class BubbleEndGameBottomBorder;
class BubbleGridGenerator;

class BubbleGameProgress : public platform::Component {
  public:
    platform::Ref<BubbleEndGameBottomBorder> endGameBottomBorder;
    float respawnPeriod = 10.0f;
    bool createOnce = false;
    platform::Ref<BubbleGridGenerator> gridGenerator;
    GridPresetRef currentGrid;

    void Start() override;
    void OnDisable() override;

    platform::Routine BubbleMoveDownOneLine();
    // OnEndGame: the descent stops.
    void StopRespawn();

    // Descent steps made; seconds until the next one (for the danger display).
    int Steps() const { return steps_; }
    float SecondsToNext() const { return nextAt_ - clock_; }
    void Update() override;

  private:
    void SlideInTopRow(float offsetY);
    int steps_ = 0;
    platform::Subscription endGame_;
    float clock_ = 0.0f;
    float nextAt_ = 0.0f;
};

}  // namespace bubbles
