#pragma once
// Small builders for the scene data's UI: canvases, labels, images, panels and buttons drawn with the
// procedural art, so every screen shares one look.
#include <string>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"

namespace app {

namespace palette {
constexpr platform::Color kText = platform::Color::Rgb(255, 255, 255);
constexpr platform::Color kTextDark = platform::Color::Rgb(52, 40, 96);
constexpr platform::Color kAccent = platform::Color::Rgb(255, 214, 92);
constexpr platform::Color kShadow{0.05f, 0.02f, 0.15f, 0.55f};
}  // namespace palette

// The smallest font a caption may shrink to, reference pixels: the window can be made as small as 0.8 of
// its logical size (VideoOptions::minWindowScale), where this is still 16 screen pixels.
constexpr int kMinCaptionPx = 20;

platform::GameObject& MakeCanvas(const std::string& name, int sortingOrder);
platform::GameObject& MakeRect(platform::GameObject& parent, const std::string& name,
                               platform::UIAnchor anchor, platform::Vec2 position, platform::Vec2 size);
platform::UIText& MakeLabel(platform::GameObject& parent, const std::string& name, const std::string& text,
                            platform::UIAnchor anchor, platform::Vec2 position, platform::Vec2 size,
                            int fontSize, platform::Color color = palette::kText);
platform::UIImage& MakeImage(platform::GameObject& parent, const std::string& name,
                             const std::string& spriteName, platform::UIAnchor anchor,
                             platform::Vec2 position, platform::Vec2 size);
// A dark label for panels, showing a translation name in the current language.
platform::UIText& MakeCaption(platform::GameObject& parent, const std::string& name,
                              const std::string& translationName, platform::UIAnchor anchor,
                              platform::Vec2 position, platform::Vec2 size, int fontSize,
                              platform::TextAlign alignment = platform::TextAlign::MiddleCenter);
// A nine-sliced window panel.
platform::UIImage& MakePanel(platform::GameObject& parent, const std::string& name, platform::UIAnchor anchor,
                             platform::Vec2 position, platform::Vec2 size);
// A glossy button with a caption; the caption label is the child named "Label".
platform::Button& MakeButton(platform::GameObject& parent, const std::string& name,
                             const std::string& caption, platform::UIAnchor anchor, platform::Vec2 position,
                             platform::Vec2 size);
// A button that shows an icon; its caption is kept on the child "Label" as the button's name (in the
// current language) but not drawn.
platform::Button& MakeIconButton(platform::GameObject& parent, const std::string& name,
                                 const std::string& iconSprite, const std::string& translationName,
                                 platform::UIAnchor anchor, platform::Vec2 position, platform::Vec2 size);
// An on/off switch: the track with its knob left while off, the green track with the knob right while on.
platform::Toggle& MakeSwitch(platform::GameObject& parent, const std::string& name, platform::UIAnchor anchor,
                             platform::Vec2 position, platform::Vec2 size);
// A text link: a blue caption (a translation name) without a button behind it.
platform::Button& MakeLinkButton(platform::GameObject& parent, const std::string& name,
                                 const std::string& translationName, platform::UIAnchor anchor,
                                 platform::Vec2 position, platform::Vec2 size, int fontSize);
// A rounded slider in the game's look, 0..1.
platform::Slider& MakeSlider(platform::GameObject& parent, const std::string& name, platform::UIAnchor anchor,
                             platform::Vec2 position, platform::Vec2 size);

}  // namespace app
