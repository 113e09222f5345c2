#pragma once
// Builds an arcade match when its scene starts, wires the parts by events, runs their polls and ends the
// match once: OnEndGame is what a result recorder or an ad listens to.
#include <memory>
#include <optional>
#include <vector>

#include "arcade/bubble.h"
#include "arcade/bubble_type.h"
#include "arcade/point.h"
#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/ui_text.h"

namespace shell {
class SoundsPlay;
}

namespace arcade {

class BallDestroyChecker;
class BubbleGenerator;
class BubbleMovedDownSystem;
class CreateLineSystem;
class FallBallChecker;
class GameField;
class InputSystem;
class MovedBubbleController;
class NormalizedInputSystem;
class VisualizeTrajectoryController;

// A bubble of a field laid out in advance.
struct PresetBubble {
    Point cell;
    BubbleType type = BubbleType::Blue;
    bool bomb = false;
};

class GameController : public platform::Component {
  public:
    using GameState = platform::Event;
    // Raised once, when the match ends.
    GameState OnEndGame;

    // Scene data.
    platform::Ref<platform::GameObject> _messageEndGame;
    platform::Ref<platform::UIText> _scoreEndGame;
    platform::Ref<shell::SoundsPlay> _soundsPlay;
    platform::Ref<GameField> _gameField;
    platform::Ref<BubbleGenerator> _bubbleGenerator;
    platform::Ref<VisualizeTrajectoryController> _trajectory;
    platform::Ref<platform::GameObject> _spawnPoint;
    float _minSin = 0.2f;
    int _tickDown = 5;
    int _variantBubbles = 4;
    float _bubbleSize = 0.4f;
    // Starting layout instead of two random rows (scripted runs); empty: the random rows.
    std::optional<std::vector<PresetBubble>> presetField;
    // Off: no descent and no new rows, the field changes only by shots.
    bool periodic = true;

    GameController();
    ~GameController() override;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroy() override;

    void StartGenerate();
    void Activate();
    void Deactivate();
    void GameFieldOnAddBubble(Bubble* sender, Point position);
    void MovedBubbleControllerOnStopMove(Bubble* sender, Point position);
    void GameFieldOnGameOver();

    bool IsEnded() const { return ended_; }
    MovedBubbleController* MovedBubble() const { return _movedBubbleController.get(); }
    InputSystem* Input() const { return _inputSystem.get(); }
    NormalizedInputSystem* NormalizedInput() const { return _normalizedInputSystem.get(); }
    platform::Vec2 StartPoint() const { return _startPoint; }
    // How far the wait for the next descent has run, 0 ... 1; 0 without periodic systems.
    float DescentProgress() const;

  private:
    platform::Vec2 _startPoint{};
    std::unique_ptr<BubbleMovedDownSystem> _bubbleMovedDown;
    std::unique_ptr<CreateLineSystem> _createLineSystem;
    std::unique_ptr<InputSystem> _inputSystem;
    std::unique_ptr<NormalizedInputSystem> _normalizedInputSystem;
    std::unique_ptr<MovedBubbleController> _movedBubbleController;
    std::unique_ptr<BallDestroyChecker> _destroyChecker;
    std::unique_ptr<FallBallChecker> _fallBallChecker;
    bool active_ = false;
    bool ended_ = false;
};

}  // namespace arcade
