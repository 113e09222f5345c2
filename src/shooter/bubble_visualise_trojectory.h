#pragma once
// The aim preview: while the player drags, the waiting bubble's throw is flown ahead in a world of its
// own and drawn as a dotted path that bounces off the walls, with a ghost of the bubble on the cell it
// will take.
#include <vector>

#include "platform/game_object.h"
#include "platform/image.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "shooter/throw_simulation.h"

namespace platform {
class LineRenderer;
class SpriteRenderer;
}  // namespace platform

namespace bubbles {

class ThrowBallSystem;
class ThrowBubbleCreator;

class BubbleVisualiseTrojectory : public platform::Component {
  public:
    static inline platform::Ref<BubbleVisualiseTrojectory> instance;

    platform::Ref<ThrowBubbleCreator> throwBubbleController;
    platform::Ref<ThrowBallSystem> throwBallSystem;
    platform::Ref<platform::LineRenderer> _lineRenderer;
    // Length of one look-ahead step; the game's physics step, so the preview flies as the throw does.
    float DeltaTime = 0.02f;
    // Dots of the drawn path.
    int CountPoints = 30;
    bool Visible = false;
    // Drawn at the path's dots and at the predicted cell (may be absent: nothing is drawn).
    platform::SpriteRef dotSprite;
    // Scale of the dot picture (32 pixels at 96 per world unit).
    float dotSize = 0.5f;
    float dotSpacing = 0.32f;
    platform::Color dotColor{1.0f, 1.0f, 1.0f, 0.85f};

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartTrajectory();
    void EndTrajectory();
    void TrajectorySimulate(platform::Vec2 pos);
    void PhisicsSimulateTrajectory(platform::Vec2 origin, platform::Vec2 towards);
    bool Visualisebool() const;
    platform::Vec2 InitStartPos() const;

    // The last look-ahead (empty path before the first).
    const ThrowPrediction& LastPrediction() const { return last_; }

  private:
    void Show(bool visible);
    void DrawPath();
    ThrowPrediction last_;
    std::vector<platform::Ref<platform::SpriteRenderer>> dots_;
    platform::Ref<platform::SpriteRenderer> ghost_;
};

}  // namespace bubbles
