#pragma once
// The fixed world positions of the board's top and bottom rows, one per column, and nearest-slot lookups.
#include <vector>

#include "generation/grid_preset.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace bubbles {

class BubbleSidesLayerCoordinat : public platform::Component {
  public:
    static inline platform::Ref<BubbleSidesLayerCoordinat> instance;

    GridPresetRef currentGridPreset;
    std::vector<platform::Vec2> topCoordinat;
    std::vector<platform::Vec2> bottomCoordinat;

    void Awake() override;
    void Start() override;

    // Index of the nearest slot; ties keep the lower index, and 0 when every slot is 10000 or more away
    // (or there is none).
    int GetTopLayerIndex(platform::Vec2 posCurrent) const;
    // The nearest slot; the point itself when there is no slot.
    platform::Vec2 GetTopLayerPosition(platform::Vec2 posCurrent) const;
    int GetBottomLayerIndex(platform::Vec2 posCurrent) const;
    platform::Vec2 GetBottomLayerPosition(platform::Vec2 posCurrent) const;

    void CalculateTopLayerCoordinat();
    void CalculateBottomLayerCoordinat();
};

}  // namespace bubbles
