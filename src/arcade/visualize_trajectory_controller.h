#pragma once
// The aim preview: while the player drags, a stand-in body is pushed like the shot and the physics world
// is stepped ahead, and its path is drawn as a line (bounces off the walls included).
#include "arcade/tap_handler.h"
#include "platform/game_object.h"
#include "platform/line_renderer.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace arcade {

class MovedBubbleController;
class NormalizedInputSystem;

class VisualizeTrajectoryController : public platform::Component {
  public:
    // Scene data: the drawn path and the stand-in body's template.
    platform::Ref<platform::LineRenderer> _lineRenderer;
    platform::Template _bubbleSimulated;
    float _deltaTime = 0.02f;
    int _countPoints = 75;
    float _speedBubbleTrajectory = 200.0f;

    // Both objects must outlive this component's active time (the game controller owns them).
    void Init(NormalizedInputSystem* normalizedInputSystem, MovedBubbleController* movedBubbleController,
              platform::Vec2 startPos);
    void Activate();
    void Deactivate();
    void OnDestroy() override;

    void TapDown(Vector3 tap);
    void Tap(Vector3 tap);
    void TapUp(Vector3 tap);
    void StartTrajectory();
    void EndTrajectory();
    void Visualize(platform::Vec2 towards);
    platform::GameObject& Inst();
    bool Visualisebool() const;
    bool IsVisible() const { return _visible; }

  private:
    NormalizedInputSystem* _normalizedInputSystem = nullptr;
    MovedBubbleController* _movedBubbleController = nullptr;
    platform::Vec2 _startPos{};
    platform::Ref<platform::GameObject> _bubbleSimulatedInst;
    bool _visible = false;
    bool active_ = false;
};

}  // namespace arcade
