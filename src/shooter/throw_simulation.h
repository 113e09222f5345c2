#pragma once
// The aim preview's look-ahead: the waiting bubble's throw flown in a world of its own (a still copy of
// the walls, the borders and the board's bubbles), stepped and probed exactly as the real flight is, so
// that the predicted rest point and cell are the ones the real throw reaches.
#include <vector>

#include "platform/math.h"

namespace bubbles {

class BubbleBehaviour;

struct ThrowPrediction {
    // The flying bubble's positions, one per physics step, the launcher first and the rest point last.
    std::vector<platform::Vec2> path;
    bool landed = false;  // met a bubble or the ceiling within the step limit
    bool viaTop = false;  // the ceiling, not a bubble
    platform::Vec2 rest{};
    // The cell the bubble will occupy; (-1, -1) when it would end the match outside the board.
    platform::Vec2Int cell{-1, -1};
    int steps = 0;
};

struct ThrowSimulationSettings {
    float stepSec = 0.02f;  // the physics step of the game's world
    int maxSteps = 600;
    float offsetRadius = 0.02f;  // the contact probe's extra reach
};

// Flies bubble (waiting on the launcher: its body and collider give the settings) with a one-off push of
// force. Reads the game's world and board; changes nothing in them.
ThrowPrediction SimulateThrow(const BubbleBehaviour& bubble, platform::Vec2 force,
                              const ThrowSimulationSettings& settings);

}  // namespace bubbles
