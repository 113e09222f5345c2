#pragma once
// A UI component that draws into its rect: images and texts.
#include "platform/math.h"
#include "platform/rect.h"
#include "platform/ui/ui_behaviour.h"

struct SDL_Renderer;

namespace platform {

class FrameSignature;

struct UIDrawContext {
    SDL_Renderer* renderer = nullptr;
    Rect rect{};               // the element on screen, logical pixels
    Vec2 scale{1.0f, 1.0f};    // screen pixels per reference pixel, animations included
    float canvasScale = 1.0f;  // screen pixels per reference pixel of the canvas alone
    float renderScale = 1.0f;  // output pixels per logical pixel
    float alpha = 1.0f;        // the groups' alpha above it
};

class UIGraphic : public UIBehaviour {
  public:
    Color color = Color::White();
    // Whether this graphic catches the pointer (and so hides what lies under it).
    bool raycastTarget = true;
    // Slow motion (a bar filling up) that may be shown at the rate of a screen at rest, like an ambient
    // renderable's.
    bool ambient = false;

    bool IsRaycastTarget() const override { return raycastTarget; }
    virtual void Draw(const UIDrawContext& context) = 0;
    // Adds everything Draw's picture depends on besides the context; false when it cannot tell, and then
    // every frame is drawn.
    virtual bool Describe(FrameSignature& /*signature*/) const { return false; }
    // The same for a draw with this context, for graphics whose picture depends on it beyond the rect.
    virtual bool Describe(const UIDrawContext& /*context*/, FrameSignature& signature) const {
        return Describe(signature);
    }
    // The screen rect (logical pixels) Draw may touch with this context: its rect unless it reaches out.
    virtual Rect DrawnBounds(const UIDrawContext& context) { return context.rect; }
    // Whether a draw cut by a clip shows exactly the pixels of the whole draw inside it, so a small
    // damaged rect need not grow over the whole graphic (scaled copies sample differently when cut).
    virtual bool ExactWhenCut(const UIDrawContext& /*context*/) const { return false; }

    // A multiplier controls set for their visual state (pressed, disabled); white is none.
    void SetStateTint(Color tint) { stateTint_ = tint; }
    Color stateTint() const { return stateTint_; }
    // color x state tint x the groups' alpha.
    Color FinalColor(float groupAlpha) const {
        return {color.r * stateTint_.r, color.g * stateTint_.g, color.b * stateTint_.b,
                color.a * stateTint_.a * groupAlpha};
    }

  private:
    Color stateTint_ = Color::White();
};

}  // namespace platform
