#pragma once
// The picture a game window carries as its icon (title bar, task switcher). The game hands it over before
// it opens its window; the video layer puts it on every window it opens.
#include <SDL.h>

#include <memory>

#include "platform/image.h"

namespace platform {

// Kept for the windows opened from now on; an empty picture means none.
void SetWindowIcon(Image icon);
// The kept picture as a 32-bit RGBA surface, null while none is kept.
std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> WindowIconSurface();
// Puts the kept picture on the window; nothing happens while none is kept.
void ApplyWindowIcon(SDL_Window* window);

}  // namespace platform
