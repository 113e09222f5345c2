#pragma once
// Base of the components that draw in world space (sprites, lines). Drawn in ascending sortingOrder,
// ties in creation order; only enabled ones on active objects draw.
#include <cstdint>
#include <vector>

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/rect.h"

struct SDL_Renderer;

namespace platform {

class FrameSignature;

struct WorldDrawContext {
    SDL_Renderer* renderer = nullptr;
    CameraView view;
};

class Renderable : public Component {
  public:
    Renderable();
    ~Renderable() override;

    int sortingOrder = 0;
    // Motion that may be shown at a lower frame rate (a pulse, a bob): when nothing else changes, its
    // changes are drawn a few times a second instead of every frame.
    bool ambient = false;

    // Draws this frame's picture of the component.
    virtual void Draw(const WorldDrawContext& context) = 0;
    // Adds everything Draw's picture depends on; false when it cannot tell, and then every frame is drawn.
    virtual bool Describe(FrameSignature& /*signature*/) const { return false; }
    // The same for a draw under view, for renderables whose picture depends on it beyond the camera's
    // words (a sprite placed on whole pixels).
    virtual bool DescribeOn(const CameraView& /*view*/, FrameSignature& signature) const {
        return Describe(signature);
    }
    // The screen rect (logical pixels) Draw may touch under view; false when it cannot tell, and then a
    // change of it redraws the whole frame. uncut: the drawing is only exact when no clip cuts it (a
    // scaled copy samples from where its clipped part starts), and out is exactly what it covers.
    virtual bool Bounds(const CameraView& /*view*/, Rect& /*out*/, bool& /*uncut*/) const { return false; }

    std::uint64_t creationSerial() const { return serial_; }
    // Enabled renderables on active objects, in no particular order.
    static const std::vector<Renderable*>& Enabled();
    // Changes whenever a renderable joins or leaves Enabled().
    static std::uint64_t EnabledVersion();
    // True when a draws before b.
    static bool DrawsBefore(const Renderable* a, const Renderable* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->serial_ < b->serial_;
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    std::uint64_t serial_;
};

}  // namespace platform
