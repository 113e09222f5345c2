#pragma once
// Every period the whole field moves down one row.
#include "arcade/i_controller.h"
#include "arcade/i_system.h"

namespace arcade {

class GameField;

// Physics steps in a period of this many seconds (at least one).
int StepsForPeriod(float seconds);

class BubbleMovedDownSystem : public ISystem, public IController {
  public:
    // gameField must outlive this object.
    BubbleMovedDownSystem(float countForTickFormSeconds, GameField& gameField);

    // The per-step poll.
    void Update() override;
    void Activate() override { _isActivate = true; }
    void Deactivate() override { _isActivate = false; }
    // Every bubble one row down, bottom row first. When a bubble would enter the last row the match
    // ends and nothing moves.
    void MoveBubbleDown();
    // How far the current period has run, 0 ... 1.
    float Progress() const { return static_cast<float>(_count) / static_cast<float>(_countForTick); }

  private:
    int _countForTick = 1;
    GameField& _gameField;
    int _count = 0;
    bool _isActivate = false;
};

}  // namespace arcade
