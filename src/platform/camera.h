#pragma once
// An orthographic 2D camera. World space: units, y up; screen space: logical pixels, origin top-left,
// y down. The camera's object position is the world point at the screen centre.
#include <cstdint>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"

namespace platform {

// The mapping one camera applies, as plain numbers (cheap to copy into a draw pass).
struct CameraView {
    Vec2 center{};                // world point at the screen centre
    float pixelsPerUnit = 96.0f;  // screen pixels per world unit
    float screenWidth = 540.0f;   // logical pixels
    float screenHeight = 960.0f;  // logical pixels

    Vec2 WorldToScreen(Vec2 w) const {
        return {screenWidth * 0.5f + (w.x - center.x) * pixelsPerUnit,
                screenHeight * 0.5f - (w.y - center.y) * pixelsPerUnit};
    }
    Vec2 ScreenToWorld(Vec2 s) const {
        return {center.x + (s.x - screenWidth * 0.5f) / pixelsPerUnit,
                center.y - (s.y - screenHeight * 0.5f) / pixelsPerUnit};
    }
    // The view used when the scene has no camera: centred on the origin, 5 units half-height.
    static CameraView Default();
};

class Camera : public Component {
  public:
    Camera();
    ~Camera() override;

    // Half the visible height in world units.
    float orthographicSize = 5.0f;
    // What the frame is cleared with.
    Color backgroundColor = Color::Rgb(22, 26, 52);

    // The first active and enabled camera in creation order; null when there is none.
    static Camera* main();

    CameraView View() const;
    Vec2 ScreenToWorldPoint(Vec2 screen) const { return View().ScreenToWorld(screen); }
    Vec2 WorldToScreenPoint(Vec2 world) const { return View().WorldToScreen(world); }
    // Width over height of the screen.
    float aspect() const;
    // Visible width and height in world units.
    Vec2 viewSizeWorld() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    std::uint64_t serial_;
};

}  // namespace platform
