#pragma once
// The GPU copy of a sprite's picture, made on first draw and kept in Sprite::textureCache. A copy made
// for an earlier renderer (before Video re-init) is replaced, never touched.
#include <vector>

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

// One scaled copy of a part of a picture: source pixels to target pixels, both whole.
struct StretchPiece {
    int fromX = 0, fromY = 0, fromW = 0, fromH = 0;
    int toX = 0, toY = 0, toW = 0, toH = 0;
    bool operator==(const StretchPiece&) const = default;
};
// The sprite's picture drawn ahead into a w x h texture by pieces (a sliced panel's nine, or one), each
// stretched as a scaled copy of it stretches, so a plain copy of the result shows the pixels those copies
// would, and stays exact when a clip cuts it. The pieces must not overlap. Null unless StretchesAhead();
// the last few layouts of each sprite are kept.
SDL_Texture* SpriteTextureComposed(const Sprite& sprite, const std::vector<StretchPiece>& pieces, int w,
                                   int h);

}  // namespace platform
