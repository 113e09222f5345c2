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
    static int width() { return _width; }
    static int height() { return _height; }
    static Rect rect() { return {0.0f, 0.0f, static_cast<float>(_width), static_cast<float>(_height)}; }
    static Vec2 center() { return {_width * 0.5f, _height * 0.5f}; }

  private:
    friend class Video;
    static void SetLogicalSize(int w, int h);

    static inline int _width = kDefaultWidth;
    static inline int _height = kDefaultHeight;
};

}  // namespace platform
