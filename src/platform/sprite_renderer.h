#pragma once
// Draws a sprite at its object's world position, rotation and scale, tinted by color. Where frames are
// drawn in whole pixels (Renderer::DrawsWholePixels) an upright sprite's place is its parent's whole
// pixel plus its own offset rounded, so that a picture that drifts by less than a pixel shows nothing new
// and pictures offset alike (a shared bob) step together.
#include <cstdint>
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
    // Placed on whole pixels, an upright sprite is described by the pixels it covers.
    bool DescribeOn(const CameraView& view, FrameSignature& signature) const override;
    bool Bounds(const CameraView& view, Rect& out, bool& uncut) const override;

  private:
    // The last whole-pixel origin worked out, for the view and transform it was worked out for: a frame
    // asks for it several times, and a resting sprite every frame.
    struct OriginCache {
        std::uint64_t version = 0;
        CameraView view;
        Vec2 origin;
    };
    mutable OriginCache origin_;
    Vec2 CachedOrigin(const CameraView& view) const;
};

}  // namespace platform
