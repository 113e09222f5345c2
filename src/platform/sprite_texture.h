#pragma once
// The GPU copy of a sprite's picture, made on first draw and kept in Sprite::textureCache. A copy made
// for an earlier renderer (before Video re-init) is replaced, never touched.
struct SDL_Texture;

namespace platform {

struct Sprite;

// The texture for this sprite on the current renderer, or null (no renderer, no or empty image).
SDL_Texture* SpriteTextureOf(const Sprite& sprite);

// Whether an upright sprite drawn at another size is drawn from its picture stretched ahead to that size:
// on a renderer that draws on the processor at one output pixel per logical pixel. The stretch is the
// one a scaled copy makes on every draw, so the pixels are the same; the copy is then a plain one, faster,
// and exact when a clip cuts it.
bool StretchesAhead();
// The sprite's texture for an upright copy of w x h output pixels: stretched ahead to that size when
// StretchesAhead() (the last two sizes are kept), else SpriteTextureOf.
SDL_Texture* SpriteTextureAt(const Sprite& sprite, int w, int h);

}  // namespace platform
