#pragma once
// The bubble component of the tap game and the gun game, as the board sees it.
#include <cstdint>

#include "platform/component_cache.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace bubbles {

class BubbleVisualContainer;
class BubbleMoverDownSystem;
class BubbleGlobalContainerController;
class MatrixController;
class BubbleBehaviour;
class MatrixStatic;
class BubbleGlobalContainer;
struct SnapReport;

using BubbleRef = platform::Ref<BubbleBehaviour>;

class BubbleBehaviour : public platform::Component {
  public:
    platform::Ref<BubbleVisualContainer> visualContainer;
    // The kind; two bubbles match exactly when their values are equal. Set by the template.
    std::int32_t BubbleGroup = 0;
    platform::Ref<MatrixController> _matrixController;
    // True once final destruction has begun.
    bool IsDestroy = false;
    // The scene's list controller, taken when the bubble is created; final destruction goes through it.
    platform::Ref<BubbleGlobalContainerController> _containerController;
    // Its downward mover, if it has one; the board's rest test asks for it every frame.
    platform::ComponentCache<BubbleMoverDownSystem> mover;

    bool IsMoving() const { return isMoving; }
    // The shooter's flight state: a flying bubble has a solid collider, a resting one a trigger, and the
    // flight switch (below) attaches or removes the shooter's contact probe.
    void SetIsMoving(bool value);
    // Installed by the game that throws bubbles (the board does not know its contact probe).
    using FlightSwitch = void (*)(BubbleBehaviour& bubble, bool moving);
    static inline FlightSwitch flightSwitch = nullptr;

    // Appends registrThis to the scene's AllBubbles.
    virtual void RegisterSpawnBubble(const BubbleRef& registrThis);
    // Starts the destroy animation; does nothing once final destruction has begun.
    virtual void DestroyBubble();
    // Final destruction: out of the matrix and the shared lists, then the scene object goes.
    platform::Routine DestroyBubbleFinal();
    // Snaps forBubble (which touched this one) onto the board: the board is re-read from the scene, the
    // bubble moves to the centre of its cell and is stored there. Defined in board_snap.cpp.
    SnapReport CalculateNewPosition(const BubbleRef& forBubble);

    void Awake() override;
    void OnDestroy() override;

    // Bubbles created and not yet removed, in every scene.
    static int LiveCount() { return liveCount_; }

  protected:
    BubbleBehaviour() = default;

  private:
    friend class MatrixStatic;
    friend class BubbleGlobalContainer;

    bool isMoving = false;
    // Move bookkeeping: moves decided on the matrix but not yet started, whether one is under way, and
    // whether this bubble currently adds one to the board's move count.
    int plannedMoves_ = 0;
    bool travelling_ = false;
    bool holdsMoveToken_ = false;
    // The board the token was counted on; it is given back there, whichever board is active by then.
    platform::Ref<BubbleGlobalContainer> tokenBoard_;

    static inline int liveCount_ = 0;
};

}  // namespace bubbles
