#pragma once
// The root of a screen-space UI. Its children with UIRects lay out on a reference canvas of
// referenceResolution pixels, scaled to fit the logical screen. Canvases draw over the world, in
// ascending sortingOrder (ties in creation order).
#include <cstdint>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/rect.h"

namespace platform {

class Canvas : public Component {
  public:
    Canvas();
    explicit Canvas(int order) : Canvas() { sortingOrder = order; }
    ~Canvas() override;

    int sortingOrder = 0;
    Vec2 referenceResolution{540.0f, 960.0f};

    // Screen pixels per reference pixel (1 on the 540x960 logical screen).
    float scaleFactor() const;
    // The whole canvas in reference pixels (the screen, in reference units).
    Rect referenceRect() const;
    std::uint64_t creationSerial() const { return serial_; }

    // Enabled canvases on active objects, in draw order (bottom first).
    static std::vector<Canvas*> InDrawOrder();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    std::uint64_t serial_;
};

}  // namespace platform
