#pragma once
// The application icon: three of the game's bubbles on a rounded tile of its sea.
#include "app/art/canvas.h"

namespace art {

Canvas DrawAppIcon(int sizePx);

}  // namespace art
