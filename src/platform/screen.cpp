#include "platform/screen.h"

namespace platform {

void Screen::SetLogicalSize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    _width = w;
    _height = h;
}

}  // namespace platform
