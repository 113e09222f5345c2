#pragma once
// A sprite (or, without one, a plain colour) filling its rect. Sliced keeps the sprite's border
// pixels unscaled so one small panel picture serves any panel size; Filled shows a share of it (bars).
#include <vector>

#include "platform/image.h"
#include "platform/sprite_texture.h"
#include "platform/ui/ui_graphic.h"

namespace platform {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical };  // from the left / from the bottom

struct SliceBorder {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;  // sprite pixels
};

class UIImage : public UIGraphic {
  public:
    UIImage() = default;
    explicit UIImage(SpriteRef s, Color c = Color::White()) : sprite(std::move(s)) { color = c; }
    explicit UIImage(Color c) { color = c; }

    SpriteRef sprite;
    ImageType type = ImageType::Simple;
    SliceBorder border;
    // Reference pixels per sprite border pixel when sliced.
    float borderScale = 1.0f;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;  // 0..1 when filled
    // Simple images keep the sprite's aspect ratio, centred in the rect.
    bool preserveAspect = false;

    // Sliced with these borders.
    void SetSliced(SliceBorder b, float scale = 1.0f) {
        type = ImageType::Sliced;
        border = b;
        borderScale = scale;
    }

    void Draw(const UIDrawContext& context) override;
    bool Describe(FrameSignature& signature) const override;
    // A fill is described by the whole pixels it covers, so a slow bar is drawn when it grows a pixel.
    bool Describe(const UIDrawContext& context, FrameSignature& signature) const override;
    // A plain colour always; a picture when it is drawn from a copy stretched ahead (not a fill).
    bool ExactWhenCut(const UIDrawContext& context) const override;

  private:
    // The whole-pixel pieces a draw in whole pixels copies, relative to box (the screen rect they
    // cover); false when this draw is not made so (a fill, no picture, pieces that would overlap).
    bool WholePixelPieces(const UIDrawContext& context, std::vector<StretchPiece>& pieces, Rect& box) const;
    // Everything Describe adds but the fill amount.
    void DescribeLook(FrameSignature& signature) const;
};

}  // namespace platform
