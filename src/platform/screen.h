#pragma once
// The logical screen the game draws to: 540x960 pixels (portrait), origin top-left, y down. A window of
// any size shows it letterboxed, so game code never sees window pixels.
#include "platform/math.h"
#include "platform/rect.h"

namespace platform {

class Screen {
  public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    // Logical size in pixels; the default until Video::Init sets another.
    static int width() { return width_; }
    static int height() { return height_; }
    static Rect rect() { return {0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_)}; }
    static Vec2 center() { return {width_ * 0.5f, height_ * 0.5f}; }

  private:
    friend class Video;
    static void SetLogicalSize(int w, int h);

    static inline int width_ = kDefaultWidth;
    static inline int height_ = kDefaultHeight;
};

}  // namespace platform
