#pragma once
// Every period a new row of random bubbles arrives at the top.
#include "arcade/i_controller.h"
#include "arcade/i_system.h"

namespace arcade {

class BubbleGenerator;
class GameField;

class CreateLineSystem : public ISystem, public IController {
  public:
    // gameField and bubbleGenerator must outlive this object; countForTick is the period in seconds.
    CreateLineSystem(float countForTick, GameField& gameField, BubbleGenerator& bubbleGenerator);

    void Update() override;
    void Activate() override { _isEnable = true; }
    void Deactivate() override { _isEnable = false; }
    // One new bubble per column at row 0, or the first free row below it.
    void CreateLine();

  private:
    int _countForTick = 1;
    GameField& _gameField;
    BubbleGenerator& _bubbleGenerator;
    int _count = 0;
    bool _isEnable = true;
};

}  // namespace arcade
