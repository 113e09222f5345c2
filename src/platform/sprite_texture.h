#pragma once
// The GPU copy of a sprite's picture, made on first draw and kept in Sprite::textureCache. A copy made
// for an earlier renderer (before Video re-init) is replaced, never touched.
struct SDL_Texture;

namespace platform {

struct Sprite;

// The texture for this sprite on the current renderer, or null (no renderer, no or empty image).
SDL_Texture* SpriteTextureOf(const Sprite& sprite);

}  // namespace platform
