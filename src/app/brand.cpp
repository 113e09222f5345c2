/*
 * Builds a still logo and an animated spinner out of bubble sprites. Both functions put a centred
 * rect under the caller's parent and fill it with children; the spinner also gets a component that
 * moves those children on each Update.
 */
#include "app/brand.h"

#include <cmath>
#include <string>

#include "app/art/art_catalogue.h"
#include "app/ui_factory.h"
#include "platform/time.h"
#include "platform/ui/ui_rect.h"

namespace app {

using namespace platform;

namespace {

// Bounces its children one after another.
class SpinnerBounce : public Component {
  public:
    void Update() override {
        const auto& kids = gameObject().children();
        // Unscaled time keeps the dots moving when game time is slowed or stopped.
        const float t = Time::unscaledTime() * 6.0f;
        for (size_t i = 0; i < kids.size(); ++i) {
            auto* r = kids[i]->GetComponent<UIRect>();
            if (!r) continue;
            // Each child lags 1.1 radians behind the one before. The absolute sine repeats every
            // pi, so at 6 radians a second a bounce takes about 0.52 s, with y between -14 and 0.
            const float phase = t - static_cast<float>(i) * 1.1f;
            r->anchoredPosition.y = -std::fabs(std::sin(phase)) * 14.0f;
        }
    }
};

}  // namespace

void MakeLogo(GameObject& parent, Vec2 position, float scale) {
    GameObject& logo = MakeRect(parent, "Logo", UIAnchor::Center, position, {440 * scale, 150 * scale});
    // The three arrays are read with one index, so their lengths and the loop's 5 must change
    // together.
    const int colours[] = {0, 2, 4, 1, 3};
    const Vec2 spots[] = {{-190, -50}, {-150, 55}, {185, -45}, {160, 58}, {0, -70}};
    const float sizes[] = {54, 38, 50, 36, 30};
    for (int i = 0; i < 5; ++i)
        MakeImage(logo, "LogoBubble" + std::to_string(i), art::BubbleSpriteName(colours[i]), UIAnchor::Center,
                  {spots[i].x * scale, spots[i].y * scale}, {sizes[i] * scale, sizes[i] * scale});
    auto& word = MakeLabel(logo, "Word", "Bubbles", UIAnchor::Center, {0, 4 * scale},
                           {400 * scale, 110 * scale}, static_cast<int>(84 * scale), palette::kAccent);
    word.outline = true;
    // Unlike the sizes above, this does not follow scale.
    word.outlineWidth = 4;
    word.outlineColor = Color::Rgb(150, 70, 20);
    word.wrap = false;
}

GameObject& MakeSpinner(GameObject& parent, Vec2 position) {
    GameObject& spinner = MakeRect(parent, "Spinner", UIAnchor::Center, position, {120, 40});
    for (int i = 0; i < 3; ++i)
        MakeImage(spinner, "Dot" + std::to_string(i), art::BubbleSpriteName(i * 2), UIAnchor::Center,
                  {-40.0f + 40.0f * static_cast<float>(i), 0}, {30, 30});
    spinner.AddComponent<SpinnerBounce>();
    return spinner;
}

}  // namespace app
