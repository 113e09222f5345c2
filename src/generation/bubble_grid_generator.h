#pragma once
// The scene's board generator: lays out boards from the settings holder's presets.
#include "generation/bubble_preset.h"
#include "generation/grid_behaviour.h"
#include "generation/grid_preset.h"
#include "platform/game_object.h"
#include "platform/ref.h"

namespace bubbles {

class BubbleGridGenerator : public platform::Component {
  public:
    static inline platform::Ref<BubbleGridGenerator> instance;

    BubblePresetRef currentBubblePreset;
    GridPresetRef currentGridPreset;
    bool createAfterStart = true;
    // A fixed starting board (template indexes, -1 for an empty cell) built instead of a random one when
    // the scene starts; empty for a random board.
    MatrixGroup startMatrix;
    // The templates of online matches, shared by both devices.
    BubblePresetRef _defaultBubblePreset;

    void Awake() override;
    void Start() override;

    // Copies the current presets from the settings holder.
    void Init();
    void GenerateGrid();
    void GenerateGridMultiplayer();
    void GenerateGridMatrix(const MatrixGroup& matrixGroup);
    void GenerateGridMatrixMultiplayer(const MatrixGroup& matrixGroup);
    void GenerateOneLine();
};

}  // namespace bubbles
