#include "app/art/art_catalogue.h"

#include <memory>

#include "app/art/arcade_art.h"
#include "app/art/avatar_art.h"
#include "app/art/bubble_art.h"
#include "app/art/shooter_art.h"
#include "app/art/ui_art.h"

namespace art {

std::string BubbleSpriteName(int colorIndex) { return "bubble_" + std::to_string(colorIndex); }

std::string BubblePopSpriteName(int colorIndex, int frame) {
    return "bubble_" + std::to_string(colorIndex) + "_pop_" + std::to_string(frame);
}

std::string FigurePopSpriteName(int colorIndex, int frame) {
    return "figure_" + std::to_string(colorIndex) + "_pop_" + std::to_string(frame);
}

const ArtCatalogue& ArtCatalogue::Get() {
    static const ArtCatalogue catalogue;
    return catalogue;
}

ArtCatalogue::ArtCatalogue() {
    constexpr float kUiPixelsPerUnit = 96.0f;
    constexpr float kProfilePixelsPerUnit = static_cast<float>(kAvatarPx);
    for (int k = 0; k < kBubbleColorCount; ++k)
        Add(BubbleSpriteName(k), DrawBubble(k).ToImage(), kBubblePixelsPerUnit);
    for (int k = 0; k < kBubbleColorCount; ++k) {
        for (int i = 0; i < kPopFrameCount; ++i) {
            Add(BubblePopSpriteName(k, i), DrawBubblePop(k, i).ToImage(), kBubblePixelsPerUnit);
        }
    }
    for (int k = 0; k < kBubbleColorCount; ++k) {
        for (int i = 0; i < kPopFrameCount; ++i) {
            Add(FigurePopSpriteName(k, i), DrawFigurePop(k, i).ToImage(), kBubblePixelsPerUnit);
        }
    }
    Add("bubble_highlight", DrawBubbleHighlight().ToImage(), kBubblePixelsPerUnit);
    Add("bomb", DrawBomb().ToImage(), kBubblePixelsPerUnit);
    for (int i = 0; i < kPopFrameCount; ++i) {
        Add("bomb_pop_" + std::to_string(i), DrawBombPop(i).ToImage(), kBubblePixelsPerUnit);
    }
    Add("star_bubble", DrawStarBubble().ToImage(), kBubblePixelsPerUnit);
    for (int i = 0; i < kAvatarCount; ++i) {
        Add("avatar_" + std::to_string(i), DrawAvatar(i).ToImage(), kProfilePixelsPerUnit);
    }
    for (int i = 0; i < kRankCount; ++i)
        Add("rank_" + std::to_string(i), DrawRankBadge(i).ToImage(), kProfilePixelsPerUnit);
    Add("background", DrawBackground().ToImage(), kUiPixelsPerUnit);
    Add("panel", DrawPanel().ToImage(), kUiPixelsPerUnit);
    Add("button", DrawButton(false).ToImage(), kUiPixelsPerUnit);
    Add("button_pressed", DrawButton(true).ToImage(), kUiPixelsPerUnit);
    Add("slider_track", DrawSliderTrack().ToImage(), kUiPixelsPerUnit);
    Add("slider_fill", DrawSliderFill().ToImage(), kUiPixelsPerUnit);
    Add("slider_knob", DrawSliderKnob().ToImage(), kUiPixelsPerUnit);
    Add("toggle_on", DrawToggle(true).ToImage(), kUiPixelsPerUnit);
    Add("toggle_off", DrawToggle(false).ToImage(), kUiPixelsPerUnit);
    Add("icon_clock", DrawIconClock().ToImage(), kUiPixelsPerUnit);
    Add("icon_star", DrawIconStar().ToImage(), kUiPixelsPerUnit);
    Add("icon_gear", DrawIconGear().ToImage(), kUiPixelsPerUnit);
    Add("input_field", DrawInputField().ToImage(), kUiPixelsPerUnit);
    Add("aim_dot", DrawAimDot().ToImage(), kUiPixelsPerUnit);
    Add("launcher", DrawLauncher().ToImage(), kUiPixelsPerUnit);
    Add("ceiling", DrawCeiling().ToImage(), kUiPixelsPerUnit);
    Add("rail", DrawRail().ToImage(), kUiPixelsPerUnit);
    Add("danger_line", DrawDangerLine().ToImage(), kUiPixelsPerUnit);
    Add("arcade_well", DrawArcadeWell(6, 10).ToImage(), kArcadePixelsPerUnit);
    Add("arcade_launcher", DrawArcadeLauncher().ToImage(), kArcadePixelsPerUnit);
}

void ArtCatalogue::Add(std::string name, platform::Image image, float pixelsPerUnit) {
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->name = name;
    sprite->image = std::make_shared<const platform::Image>(std::move(image));
    sprite->pixelsPerUnit = pixelsPerUnit;
    byName_[name] = sprite;
    sprites_.push_back(std::move(sprite));
}

platform::SpriteRef ArtCatalogue::Find(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<platform::SpriteRef> ArtCatalogue::All() const { return sprites_; }

}  // namespace art
