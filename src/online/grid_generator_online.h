#pragma once
// The board sync of an online match: the master client generates the board and sends it as text until
// the other device confirms; the other device builds the same board from the first copy it receives.
#include <optional>
#include <string>

#include "generation/grid_behaviour.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace platform {
class NetworkView;
}

namespace bubbles {

class MatrixMultiplayerController;

class GridGeneratorOnline : public platform::Component {
  public:
    // This device's board exists (generated or rebuilt).
    static inline bool IsReady = false;
    // Master client only: the other device has confirmed its board. Taps wait for it, so no tap can reach
    // a device that has no board yet.
    static inline bool IsConfirmed = false;
    // This device generated the board (the master client when the scene started).
    static inline bool IsGenerator = false;

    // When empty, the one on the same scene object.
    platform::Ref<MatrixMultiplayerController> _matrixMultiplayerController;
    bool _isGenerated = false;
    // A board the master client lays out instead of a random one (template indexes, -1 empty); tools and
    // tests give both devices boards of the same size.
    MatrixGroup fixedBoard;
    // Seconds between the sends of WaitingGrid: 0.1 before each look, this after each send.
    float resendSec = 2.0f;

    void Awake() override;
    void Start() override;

    platform::Routine WaitingGrid();
    // Remote operations.
    void GenerateClientGrid(const std::string& matrixStr, int row, int column);
    void ReadyGenerateOnClient();

    // Both devices may tap: the master once confirmed, the client once its board exists.
    static bool MatchReady();

  private:
    struct PendingGrid {
        std::string text;
        int row, column;
    };
    platform::Ref<platform::NetworkView> view_;
    bool started_ = false;
    std::optional<PendingGrid> pending_;
};

}  // namespace bubbles
