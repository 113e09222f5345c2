#pragma once
// The launcher: the bubble waiting to be shot, its flight and where it attaches to the field.
#include <vector>

#include "arcade/bubble.h"
#include "arcade/check_top_border.h"
#include "arcade/i_controller.h"
#include "arcade/i_system.h"
#include "arcade/point.h"
#include "arcade/tap_handler.h"
#include "platform/math.h"
#include "platform/typed_event.h"

namespace arcade {

class GameField;
class NormalizedInputSystem;

// (sender, position): the shot bubble and the cell its flight attached it at.
using CollideBubbleHandler = platform::TypedEvent<Bubble*, Point>;

class MovedBubbleController : public ISystem, public IController {
  public:
    // Raised once the shot bubble has been placed (its removals done).
    CollideBubbleHandler StopMove;
    // The push of a shot: a one-off force along the aim.
    static constexpr float kShotForce = 200.0f;
    // Off: a shot is in flight but unpushed and never attaches by itself; AttachNow puts it on its cell
    // (a replay checked by its landing cells).
    bool shotsFly = true;

    // gameField and inputSystem must outlive this object. distance: contact distance between centres;
    // size: used to find the flying bubble's centre from its corner (world units).
    MovedBubbleController(GameField& gameField, NormalizedInputSystem& inputSystem, platform::Vec2 startPoint,
                          float distance, float size)
        : _gameField(gameField),
          _inputSystem(inputSystem),
          _startPoint(startPoint),
          _distance(distance),
          _size(size) {}

    void Activate() override;
    void Deactivate() override;
    void SetNewBubble(Bubble* bubble);
    void Shot(platform::Vec2 targetPos);
    // The flight poll, once per frame.
    void Update() override;
    // The shot in flight attaches at this cell now, as its flight would have attached it there.
    void AttachNow(Point cell);
    void InputSystemOnTapUp(Vector3 tap);

    // Where a bubble whose corner is at this world point would attach now, by the flight poll's rule:
    // true with the cell when it touches a field bubble or the top border.
    bool ProbeAttach(platform::Vec2 cornerWorld, float radius, Point& cell) const;

    Bubble* CurrentBubble() const { return _currentBubble.get(); }
    // The flight poll's contact distance between centres, and the size it finds a centre from a corner
    // with (world units).
    float ContactDistance() const { return _distance; }
    float CentreSize() const { return _size; }
    bool IsMoving() const { return _isMoving; }
    bool IsActive() const { return _isActive; }

  private:
    void Attach(Point cell);
    // The cell under the centre of a bubble whose corner is at local point, and whether it touches one.
    bool TouchesField(platform::Vec2 cornerLocal, Point& cell) const;

    CheckTopBorder _checkTopBorder;
    GameField& _gameField;
    NormalizedInputSystem& _inputSystem;
    platform::Vec2 _startPoint;
    const std::vector<Point> _checkNeighborsList = {{0, 0}, {0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    float _distance = 0.36f;
    float _size = 0.45f;
    BubbleRef _currentBubble;
    bool _isMoving = false;
    bool _isActive = false;
};

}  // namespace arcade
