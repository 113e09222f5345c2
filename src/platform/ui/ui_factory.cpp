/*
 * Builds ready-wired UI objects in the world. CreateElement makes a child with a placed rect,
 * CreateImage and CreateText put a graphic on it, and the control builders start from a background
 * image, add the control to that same object and hang the other parts below it as children. The
 * builders then hand those parts to the control through Refs, which is how its OnPreLayout can
 * tint, show or move them. The returned reference is the component; its object is reached through
 * gameObject().
 */
#include "platform/ui/ui_factory.h"

#include <algorithm>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_text.h"
#include "platform/world.h"

namespace platform {
namespace {

void ApplySkin(UIImage& image, const UISkin& skin) {
    image.color = skin.color;
    image.sprite = skin.sprite;
    const SliceBorder& b = skin.border;
    // One positive side is enough to switch to slicing. With an all-zero border SetSliced is not
    // called and the image keeps its default way of drawing.
    if (b.left > 0 || b.top > 0 || b.right > 0 || b.bottom > 0) image.SetSliced(b);
}

}  // namespace

GameObject& UIFactory::CreateCanvas(const std::string& name, int sortingOrder) {
    GameObject& o = World::Get().CreateObject(name);
    o.AddComponent<Canvas>(sortingOrder);
    return o;
}

GameObject& UIFactory::CreateElement(GameObject& parent, const std::string& name, const UIPlacement& at) {
    GameObject& o = World::Get().CreateObject(name, &parent);
    // The rect goes on before any graphic or control, so UIBehaviour::Awake finds this one and
    // does not add a default.
    o.AddComponent<UIRect>(at.anchor, at.position, at.size);
    return o;
}

UIImage& UIFactory::CreateImage(GameObject& parent, const std::string& name, const UIPlacement& at,
                                const UISkin& skin) {
    UIImage& image = CreateElement(parent, name, at).AddComponent<UIImage>();
    ApplySkin(image, skin);
    return image;
}

UIText& UIFactory::CreateText(GameObject& parent, const std::string& name, const UIPlacement& at,
                              const std::string& text, int fontSize, Color color) {
    return CreateElement(parent, name, at).AddComponent<UIText>(text, fontSize, color);
}

Button& UIFactory::CreateButton(GameObject& parent, const std::string& name, const UIPlacement& at,
                                const UISkin& skin, const std::string& label, int fontSize,
                                Color labelColor) {
    UIImage& background = CreateImage(parent, name, at, skin);
    GameObject& o = background.gameObject();
    Button& button = o.AddComponent<Button>();
    button.targetGraphic = Ref<UIGraphic>(&background);
    // A button 200 wide shows at 190 while pressed, since Selectable writes this into the rect's
    // effectScale.
    button.pressedScale = 0.95f;
    // An empty label creates no child at all, so code that looks for "Label" has to expect none.
    if (!label.empty()) {
        UIText& text =
            CreateText(o, "Label", {UIAnchor::Stretch, {}, {-16.0f, 0.0f}}, label, fontSize, labelColor);
        text.bold = true;
        text.bestFit = true;
        text.wrap = false;
    }
    return button;
}

Toggle& UIFactory::CreateToggle(GameObject& parent, const std::string& name, const UIPlacement& at,
                                const UISkin& box, Color checkColor, const std::string& label, int fontSize) {
    UIImage& background = CreateImage(parent, name, at, box);
    GameObject& o = background.gameObject();
    Toggle& toggle = o.AddComponent<Toggle>();
    toggle.targetGraphic = Ref<UIGraphic>(&background);
    // The margin is a fifth of the shorter side. A 50 by 40 box gives 8, so the stretched mark is
    // created with a size of -16 by -16.
    const float inset = std::min(at.size.x, at.size.y) * 0.2f;
    UIImage& check =
        CreateImage(o, "Checkmark", {UIAnchor::Stretch, {}, {-2 * inset, -2 * inset}}, {checkColor, {}, {}});
    // The mark covers the middle of the box; with this off, the box itself is what the pointer
    // hits.
    check.raycastTarget = false;
    // Toggle::OnPreLayout enables this graphic only while the toggle is on, so its visibility
    // needs no setting here.
    toggle.graphic = Ref<UIGraphic>(&check);
    if (!label.empty()) {
        // Starts 12 pixels right of the box.
        UIText& text =
            CreateText(o, "Label", {UIAnchor::Right, {12.0f, 0.0f}, {400.0f, at.size.y}}, label, fontSize);
        // With the pivot on the left edge, the offset of 12 places that edge. A centred pivot
        // would put 200 of the 400 pixels to the left of that point, over the box.
        text.GetComponent<UIRect>()->pivot = {0.0f, 0.5f};
        text.alignment = TextAlign::MiddleLeft;
    }
    return toggle;
}

Slider& UIFactory::CreateSlider(GameObject& parent, const std::string& name, const UIPlacement& at,
                                const UISkin& track, Color fillColor, Color handleColor) {
    UIImage& background = CreateImage(parent, name, at, track);
    GameObject& o = background.gameObject();
    Slider& slider = o.AddComponent<Slider>();
    slider.targetGraphic = Ref<UIGraphic>(&background);
    UIImage& fill =
        CreateImage(o, "Fill", {UIAnchor::Stretch, {}, {}}, {fillColor, track.sprite, track.border});
    fill.raycastTarget = false;
    // Slider::OnPreLayout moves this rect's right anchor to the normalized value. The zero size
    // set above adds nothing to the anchored span, so at 0.25 the fill covers the left quarter of
    // the track.
    slider.fillRect = Ref<UIRect>(fill.rect());
    // A track 20 high gets a knob of 32 by 32.
    const float knob = at.size.y * 1.6f;
    UIImage& handle = CreateImage(o, "Handle", {UIAnchor::Left, {}, {knob, knob}},
                                  {handleColor, track.sprite, track.border});
    // Slider offsets the handle by its width times (0.5 - t), which assumes a centred pivot. A 32
    // wide knob sits 16 inside the left end at 0 and 16 inside the right end at 1.
    handle.GetComponent<UIRect>()->pivot = {0.5f, 0.5f};
    // The knob is taller than the track: all of it can be grabbed.
    handle.raycastTarget = true;
    slider.handleRect = Ref<UIRect>(handle.rect());
    return slider;
}

InputField& UIFactory::CreateInputField(GameObject& parent, const std::string& name, const UIPlacement& at,
                                        const UISkin& skin, const std::string& placeholder,
                                        InputContentType type, int fontSize) {
    UIImage& background = CreateImage(parent, name, at, skin);
    GameObject& o = background.gameObject();
    InputField& field = o.AddComponent<InputField>();
    field.contentType = type;
    // The texts below do not wrap, so a long entry would run past the field without this clip.
    o.GetComponent<UIRect>()->clipChildren = true;
    field.targetGraphic = Ref<UIGraphic>(&background);
    // Shared by the text and the placeholder so that both start at the same place.
    const UIPlacement inner{UIAnchor::Stretch, {}, {-32.0f, 0.0f}};
    UIText& text = CreateText(o, "Text", inner, "", fontSize, Color::Rgb(30, 30, 40));
    text.alignment = TextAlign::MiddleLeft;
    text.wrap = false;
    UIText& hint = CreateText(o, "Placeholder", inner, placeholder, fontSize, Color::Rgb(130, 130, 140));
    hint.alignment = TextAlign::MiddleLeft;
    hint.wrap = false;
    field.textComponent = Ref<UIText>(&text);
    field.placeholder = Ref<UIText>(&hint);
    return field;
}

}  // namespace platform
