/*
 * Replaces both logical dimensions together, ignoring the call if either is non-positive.
 */
#include "platform/screen.h"

namespace platform {

void Screen::SetLogicalSize(int w, int h) {
    if (w <= 0 || h <= 0) return;
    width_ = w;
    height_ = h;
}

}  // namespace platform
