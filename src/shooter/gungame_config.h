#pragma once
// The gun game's designer values (assets/gungame.json): board, colours, throw physics, launcher, descent,
// preview and idle bob.
#include <string>

#include "platform/math.h"

namespace bubbles {

struct GunGameConfig {
    int filledRows = 5;  // rows of bubbles at the start
    int boardRows = 12;  // the board's height: the bottom row ends the match
    int columns = 9;
    float offsetX = 0.6f;
    float offsetY = 0.6f;
    platform::Vec2 start{-2.4f, 3.5f};  // centre of cell (0, 0)
    int colours = 4;
    int needSelectBubble = 3;
    // The throw: a one-off force of `speed` newtons on a body of `mass` kg over one 0.02 s step.
    float speed = 600.0f;
    float offset = 0.04f;  // the contact probe's extra reach, world units
    float mass = 1.0f;
    float gravityScale = 0.0f;
    float linearDrag = 0.0f;
    float friction = 0.0f;
    float bounciness = 1.0f;
    float minsin = 0.3f;
    platform::Vec2 launcher{0.0f, -4.2f};
    bool descent = true;
    float respawnPeriod = 14.0f;
    bool createOnce = false;
    float previewDeltaTime = 0.02f;
    int previewCountPoints = 45;
    float previewDotSpacing = 0.3f;
    float idleAmplitude = 0.02f;
    float idleHalfSwingSec = 1.0f;
};

// Reads and checks the file; on failure returns false with a one-line reason and leaves out unchanged.
bool ReadGunGameConfig(const std::string& path, GunGameConfig& out, std::string& error);
// assets/gungame.json; the built-in values (and an error line) when it cannot be read.
GunGameConfig LoadGunGameConfig();

}  // namespace bubbles
