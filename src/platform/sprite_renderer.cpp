/*
 * Turns a sprite's size, position and rotation in world units into a screen rectangle and draws
 * its cached texture there. Draw drops invisible, empty and off-screen sprites before it asks
 * SpriteTextureOf for a texture, so an upload waits until the sprite is first in view. Describe
 * adds the object's own drawing inputs to a signature, so an input newly used by Draw belongs
 * there too.
 */
#include "platform/sprite_renderer.h"

#include <SDL.h>

#include <cmath>

#include "platform/draw_util.h"
#include "platform/frame_signature.h"
#include "platform/sprite_texture.h"

namespace platform {

Vec2 SpriteRenderer::baseSize() const {
    if (size) return *size;
    const Image* image = sprite ? sprite->Picture() : nullptr;
    if (!image) return {};
    // A non-positive pixelsPerUnit falls back to 100, which also avoids dividing by zero: a 200x50
    // image then measures 2 x 0.5 units.
    const float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 100.0f;
    return {image->width / ppu, image->height / ppu};
}

Vec2 SpriteRenderer::worldSize() const {
    const Vec2 base = baseSize();
    const Vec2 s = gameObject().lossyScale();
    // A negative scale mirrors rather than shrinks, so the size drops the sign and Draw turns it
    // into a flip.
    return {base.x * std::fabs(s.x), base.y * std::fabs(s.y)};
}

void SpriteRenderer::Draw(const WorldDrawContext& context) {
    if (!sprite || color.a <= 0.0f) return;
    const Vec2 world = worldSize();
    const float w = world.x * context.view.pixelsPerUnit;
    const float h = world.y * context.view.pixelsPerUnit;
    if (w <= 0.0f || h <= 0.0f) return;
    const Vec2 c = context.view.WorldToScreen(gameObject().position());
    // Off-screen sprites cost nothing; the radius covers any rotation.
    const float radius = 0.5f * std::sqrt(w * w + h * h);
    if (c.x + radius < 0.0f || c.y + radius < 0.0f || c.x - radius > context.view.screenWidth ||
        c.y - radius > context.view.screenHeight)
        return;
    SDL_Texture* texture = SpriteTextureOf(*sprite);
    if (!texture) return;
    const Vec2 scale = gameObject().lossyScale();
    int flip = SDL_FLIP_NONE;
    // Two mirrorings cancel out: flipX with a scale.x of -1 draws unflipped.
    if (flipX != (scale.x < 0.0f)) flip |= SDL_FLIP_HORIZONTAL;
    if (flipY != (scale.y < 0.0f)) flip |= SDL_FLIP_VERTICAL;
    // Colour and alpha modulation stay set on the texture, which renderers of the same sprite
    // share, so they are set before each draw.
    SDL_SetTextureColorMod(texture, ColorByte(color.r), ColorByte(color.g), ColorByte(color.b));
    SDL_SetTextureAlphaMod(texture, ColorByte(color.a));
    const SDL_FRect dst{c.x - w * 0.5f, c.y - h * 0.5f, w, h};
    // World rotation is counter-clockwise with y up; SDL turns clockwise with y down.
    const double angle = -static_cast<double>(gameObject().rotationDeg());
    SDL_RenderCopyExF(context.renderer, texture, nullptr, &dst, angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
}

bool SpriteRenderer::Describe(FrameSignature& s) const {
    s.Add(sprite.get());
    // Draw outputs nothing in this case, so moving or resizing an invisible sprite leaves the
    // signature unchanged.
    if (!sprite || color.a <= 0.0f) return true;
    s.Add(sprite->Picture());
    s.Add(color);
    s.AddWorld(worldSize());
    s.AddWorld(gameObject().position());
    s.Add(gameObject().rotationDeg());
    const Vec2 scale = gameObject().lossyScale();
    s.Add(flipX != (scale.x < 0.0f));
    s.Add(flipY != (scale.y < 0.0f));
    return true;
}

}  // namespace platform
