#pragma once
// Draws a sprite at its object's world position, rotation and scale, tinted by color.
#include <optional>

#include "platform/image.h"
#include "platform/math.h"
#include "platform/renderable.h"

namespace platform {

class SpriteRenderer : public Renderable {
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(SpriteRef s, int order = 0) : sprite(std::move(s)) { sortingOrder = order; }

    SpriteRef sprite;
    // Multiplies the picture; alpha fades it.
    Color color = Color::White();
    // Size in world units before the object's scale; unset uses image pixels / pixelsPerUnit.
    std::optional<Vec2> size;
    bool flipX = false;
    bool flipY = false;

    // Size in world units before the object's scale; zero without a sprite.
    Vec2 baseSize() const;
    // Size in world units with the object's scale.
    Vec2 worldSize() const;

    void Draw(const WorldDrawContext& context) override;
    bool Describe(FrameSignature& signature) const override;
    bool Bounds(const CameraView& view, Rect& out, bool& uncut) const override;
};

}  // namespace platform
