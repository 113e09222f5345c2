/*
 * Puts the game's art, colours and text settings on plain UI elements from the platform's factory.
 * Most builders start from MakeRect and add components, and the richer ones build on the simpler:
 * a caption is a restyled label, an icon button a button with its label switched off. The switch
 * and the slider come ready made from the platform and only have their pictures exchanged. Each
 * returns the new component or object, so callers can adjust it and attach their own listeners.
 */
#include "app/ui_factory.h"

#include <algorithm>

#include "app/art/art_catalogue.h"
#include "i18n/localized_text.h"
#include "platform/ui/ui_factory.h"
#include "platform/world.h"
#include "shell/button_pressed_move_text.h"

namespace app {

using namespace platform;

GameObject& MakeCanvas(const std::string& name, int sortingOrder) {
    return UIFactory::CreateCanvas(name, sortingOrder);
}

GameObject& MakeRect(GameObject& parent, const std::string& name, UIAnchor anchor, Vec2 position, Vec2 size) {
    return UIFactory::CreateElement(parent, name, {anchor, position, size});
}

// The text is shown as given; callers wanting a translation attach LocalizedText afterwards, as
// MakeCaption does.
UIText& MakeLabel(GameObject& parent, const std::string& name, const std::string& text, UIAnchor anchor,
                  Vec2 position, Vec2 size, int fontSize, Color color) {
    GameObject& o = MakeRect(parent, name, anchor, position, size);
    UIText& t = o.AddComponent<UIText>(text, fontSize, color);
    t.bold = true;
    t.shadow = true;
    t.shadowColor = palette::kShadow;
    return t;
}

UIText& MakeCaption(GameObject& parent, const std::string& name, const std::string& translationName,
                    UIAnchor anchor, Vec2 position, Vec2 size, int fontSize, TextAlign alignment) {
    UIText& t = MakeLabel(parent, name, "", anchor, position, size, fontSize, palette::kTextDark);
    // Undoes the shadow MakeLabel has just switched on, so this has to follow that call.
    t.shadow = false;
    t.alignment = alignment;
    shell::LocalizedText::Set(t, translationName);
    return t;
}

UIImage& MakeImage(GameObject& parent, const std::string& name, const std::string& spriteName,
                   UIAnchor anchor, Vec2 position, Vec2 size) {
    GameObject& o = MakeRect(parent, name, anchor, position, size);
    UIImage& img = o.AddComponent<UIImage>();
    img.sprite = art::ArtCatalogue::Get().Find(spriteName);
    img.preserveAspect = true;
    // The picture does not take the pointer, so an icon laid over a button leaves the press to the
    // button.
    img.raycastTarget = false;
    return img;
}

UIImage& MakePanel(GameObject& parent, const std::string& name, UIAnchor anchor, Vec2 position, Vec2 size) {
    GameObject& o = MakeRect(parent, name, anchor, position, size);
    UIImage& img = o.AddComponent<UIImage>();
    img.sprite = art::ArtCatalogue::Get().Find("panel");
    // The 48 wide borders keep their shape while the middle stretches, so one sprite serves panels
    // of many sizes.
    img.SetSliced({48, 48, 48, 48});
    return img;
}

Button& MakeButton(GameObject& parent, const std::string& name, const std::string& caption, UIAnchor anchor,
                   Vec2 position, Vec2 size) {
    GameObject& o = MakeRect(parent, name, anchor, position, size);
    UIImage& img = o.AddComponent<UIImage>();
    img.sprite = art::ArtCatalogue::Get().Find("button");
    img.SetSliced({40, 40, 40, 40});
    Button& b = o.AddComponent<Button>();
    b.pressedScale = 0.94f;
    // Under Stretch the size is added to the parent's, so negative values are margins: a 260 by 70
    // button leaves 216 by 62 for the text. MakeIconButton finds this child by the name "Label".
    UIText& label = MakeLabel(o, "Label", caption, UIAnchor::Stretch, {}, {-44, -8}, 30, palette::kText);
    label.upperCase = true;
    // One line that shrinks to fit: German captions run long.
    label.wrap = false;
    label.bestFit = true;
    // Shrinking stops here, so a very long caption may still not fit.
    label.minFontSize = kMinCaptionPx;
    label.outline = true;
    label.outlineColor = Color::Rgb(120, 60, 10, 160);
    // The label sinks with the button while it is held.
    o.AddComponent<shell::ButtonPressedMoveText>().OffsetY = 3.0f;
    return b;
}

Button& MakeIconButton(GameObject& parent, const std::string& name, const std::string& iconSprite,
                       const std::string& translationName, UIAnchor anchor, Vec2 position, Vec2 size) {
    Button& b = MakeButton(parent, name, "", anchor, position, size);
    GameObject& o = b.gameObject();
    // Dereferenced without a check: it relies on MakeButton having made a child "Label" with a
    // UIText.
    UIText& label = *o.FindChild("Label")->GetComponent<UIText>();
    shell::LocalizedText::Set(label, translationName);
    // Only the drawing is switched off; the component stays and keeps its translated text.
    label.SetEnabled(false);
    // The icon is a square of 72 percent of the shorter side, so a 100 by 50 button gets one of
    // 36.
    const float side = std::min(size.x, size.y) * 0.72f;
    MakeImage(o, "Icon", iconSprite, UIAnchor::Center, {0, -1}, {side, side});
    return b;
}

Toggle& MakeSwitch(GameObject& parent, const std::string& name, UIAnchor anchor, Vec2 position, Vec2 size) {
    const auto& art = art::ArtCatalogue::Get();
    // The empty text and font size 0 leave the switch without a caption of its own; screens place
    // one beside it if needed.
    Toggle& toggle =
        UIFactory::CreateToggle(parent, name, {anchor, position, size},
                                {Color::White(), art.Find("toggle_off"), {}}, Color::White(), "", 0);
    // The "on" picture covers the whole "off" one while on.
    if (auto* on = static_cast<UIImage*>(toggle.graphic.get())) {
        on->sprite = art.Find("toggle_on");
        // A zero size removes any margin the factory set, so the two pictures line up exactly.
        if (UIRect* r = on->rect()) r->size = {};
    }
    return toggle;
}

Button& MakeLinkButton(GameObject& parent, const std::string& name, const std::string& translationName,
                       UIAnchor anchor, Vec2 position, Vec2 size, int fontSize) {
    GameObject& o = MakeRect(parent, name, anchor, position, size);
    // Clear, but it catches the pointer over the whole line.
    UIImage& hit = o.AddComponent<UIImage>();
    // Alpha 0 hides the image while leaving it in place as the button's pointer target.
    hit.color = Color{1.0f, 1.0f, 1.0f, 0.0f};
    Button& b = o.AddComponent<Button>();
    UIText& label =
        MakeCaption(o, "Label", translationName, UIAnchor::Stretch, {}, {}, fontSize, TextAlign::MiddleLeft);
    // Replaces the dark caption colour, so it must come after MakeCaption.
    label.color = Color::Rgb(40, 90, 200);
    label.bold = true;
    label.wrap = false;
    label.bestFit = true;
    label.minFontSize = kMinCaptionPx;
    return b;
}

Slider& MakeSlider(GameObject& parent, const std::string& name, UIAnchor anchor, Vec2 position, Vec2 size) {
    const auto& art = art::ArtCatalogue::Get();
    Slider& slider = UIFactory::CreateSlider(parent, name, {anchor, position, size},
                                             {Color::White(), art.Find("slider_track"), {16, 16, 16, 16}},
                                             Color::White(), Color::White());
    if (auto* fill = slider.fillRect->GetComponent<UIImage>()) fill->sprite = art.Find("slider_fill");
    if (auto* knob = slider.handleRect->GetComponent<UIImage>()) {
        knob->sprite = art.Find("slider_knob");
        // Draws the knob as one whole picture; nine-slicing would distort a round shape.
        knob->type = ImageType::Simple;
    }
    return slider;
}

}  // namespace app
