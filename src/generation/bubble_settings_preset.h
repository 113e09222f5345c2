#pragma once
// Motion values of the board's bubbles: top speed, per-frame acceleration share and arrival distance.

namespace bubbles {

struct BubbleSettingsPreset {
    float speed = 3.0f;         // world units per second; also the shooter's throw force
    float acceleration = 0.3f;  // share of the gap to top speed closed per frame, 0..1
    float offset = 0.0001f;     // arrival distance, world units; also the shooter's contact reach

    float Speed() const { return speed; }
    float Acceleration() const { return acceleration; }
    float Offset() const { return offset; }
};

}  // namespace bubbles
