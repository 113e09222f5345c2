/*
 * Registers the game's sprites by name, each with a function that can draw it, without drawing
 * anything yet. The constructor fills a name map and an ordered list that share the same sprite
 * objects, and AddImage wraps each drawing function in a deferred image that tries the disk cache
 * first. MakeAhead hands those deferred images to background workers, while Made tells whether a
 * set of them is ready or makes them on the spot. The order of the Add calls matters: All returns
 * the sprites in it and MakeAhead posts its jobs in it.
 */
#include "app/art/art_catalogue.h"

#include <algorithm>
#include <memory>
#include <thread>
#include <unordered_set>

#include "app/art/arcade_art.h"
#include "app/art/avatar_art.h"
#include "app/art/bubble_art.h"
#include "app/art/canvas.h"
#include "app/art/shooter_art.h"
#include "app/art/ui_art.h"
#include "platform/background_jobs.h"
#include "platform/deferred_image.h"
#include "platform/system.h"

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

// Changing the version, kRevision, the scale or a size constant listed here gives a new key, so
// older cache entries miss instead of returning a picture of the wrong size or look. For bubble_0
// at revision 3 the key holds "art 3 bubble_0 128.000000 128/192/160/256/" ahead of the background
// size.
std::string ArtCatalogue::CacheKey(const std::string& name, float pixelsPerUnit) {
    return "bubbles " + platform::Application::Version() + " art " + std::to_string(kRevision) + " " + name +
           " " + std::to_string(pixelsPerUnit) + " " + std::to_string(kBubblePx) + "/" +
           std::to_string(kPopPx) + "/" + std::to_string(kHighlightPx) + "/" + std::to_string(kAvatarPx) +
           "/" + std::to_string(kBackgroundWidthPx) + "x" + std::to_string(kBackgroundHeightPx);
}

ArtCatalogue::ArtCatalogue() : cache_(platform::ImageCache::UserFolder("art")) {
    constexpr float kUiPixelsPerUnit = 96.0f;
    constexpr float kProfilePixelsPerUnit = static_cast<float>(kAvatarPx);
    // What the first screens show comes first, so the workers help draw it; then what a game shows
    // next (the pops), then the rest.
    // The largest picture, and every first screen's: drawn in bands on threads of its own.
    const int bands = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    // hardware_concurrency may return 0 when the count is unknown, and the clamp turns that into
    // one band; a 16-thread machine gets four. bands is captured by value because the drawing runs
    // after the constructor has returned.
    AddImage("background", kUiPixelsPerUnit, [bands] { return DrawBackgroundImage(bands); });
    for (int k = 0; k < kBubbleColorCount; ++k)
        Add(BubbleSpriteName(k), kBubblePixelsPerUnit, [k] { return DrawBubble(k); });
    Add("panel", kUiPixelsPerUnit, [] { return DrawPanel(); });
    Add("panel_solid", kUiPixelsPerUnit, [] { return DrawPanel(true); });
    Add("button", kUiPixelsPerUnit, [] { return DrawButton(false); });
    // The rest of the sign-in screen, a plain start's first usable screen, before any game's pictures.
    Add("input_field", kUiPixelsPerUnit, [] { return DrawInputField(); });
    Add("toggle_off", kUiPixelsPerUnit, [] { return DrawToggle(false); });
    Add("toggle_on", kUiPixelsPerUnit, [] { return DrawToggle(true); });
    Add("avatar_0", kProfilePixelsPerUnit, [] { return DrawAvatar(0); });
    Add("icon_clock", kUiPixelsPerUnit, [] { return DrawIconClock(); });
    Add("icon_star", kUiPixelsPerUnit, [] { return DrawIconStar(); });
    Add("icon_gear", kUiPixelsPerUnit, [] { return DrawIconGear(); });
    Add("bubble_highlight", kBubblePixelsPerUnit, [] { return DrawBubbleHighlight(); });
    Add("button_pressed", kUiPixelsPerUnit, [] { return DrawButton(true); });
    // Frames outside, colours inside: frame 0 of all six colours is queued before frame 1 of any,
    // so the start of every pop tends to be ready first.
    for (int i = 0; i < kPopFrameCount; ++i) {
        for (int k = 0; k < kBubbleColorCount; ++k) {
            Add(BubblePopSpriteName(k, i), kBubblePixelsPerUnit, [k, i] { return DrawBubblePop(k, i); });
            Add(FigurePopSpriteName(k, i), kBubblePixelsPerUnit, [k, i] { return DrawFigurePop(k, i); });
        }
    }
    Add("bomb", kBubblePixelsPerUnit, [] { return DrawBomb(); });
    for (int i = 0; i < kPopFrameCount; ++i)
        Add("bomb_pop_" + std::to_string(i), kBubblePixelsPerUnit, [i] { return DrawBombPop(i); });
    Add("star_bubble", kBubblePixelsPerUnit, [] { return DrawStarBubble(); });
    Add("slider_track", kUiPixelsPerUnit, [] { return DrawSliderTrack(); });
    Add("slider_fill", kUiPixelsPerUnit, [] { return DrawSliderFill(); });
    Add("slider_knob", kUiPixelsPerUnit, [] { return DrawSliderKnob(); });
    Add("aim_dot", kUiPixelsPerUnit, [] { return DrawAimDot(); });
    Add("launcher", kUiPixelsPerUnit, [] { return DrawLauncher(); });
    Add("ceiling", kUiPixelsPerUnit, [] { return DrawCeiling(); });
    Add("rail", kUiPixelsPerUnit, [] { return DrawRail(); });
    Add("danger_line", kUiPixelsPerUnit, [] { return DrawDangerLine(); });
    // Drawn for a field of 6 columns by 10 rows; a field of another size needs these numbers
    // changed as well.
    Add("arcade_well", kArcadePixelsPerUnit, [] { return DrawArcadeWell(6, 10); });
    Add("arcade_launcher", kArcadePixelsPerUnit, [] { return DrawArcadeLauncher(); });
    // Starts at 1 because avatar_0 was added earlier with the sign-in pictures; adding it again
    // would put a second sprite of that name in the list.
    for (int i = 1; i < kAvatarCount; ++i)
        Add("avatar_" + std::to_string(i), kProfilePixelsPerUnit, [i] { return DrawAvatar(i); });
    for (int i = 0; i < kRankCount; ++i)
        Add("rank_" + std::to_string(i), kProfilePixelsPerUnit, [i] { return DrawRankBadge(i); });
}

void ArtCatalogue::MakeAhead(const std::vector<std::string>& firstScreen) const {
    // The flag belongs to the function, so a second call does nothing even when it passes other
    // names.
    static bool posted = false;
    if (posted) return;
    posted = true;
    const std::unordered_set<std::string> first(firstScreen.begin(), firstScreen.end());
    for (const platform::SpriteRef& sprite : sprites_) {
        // The job shares ownership of the deferred image, so it does not need the sprite or the
        // catalogue to stay alive.
        std::shared_ptr<platform::DeferredImage> deferred = sprite->deferred;
        auto job = [deferred] { deferred->MakeIfUnclaimed(); };
        if (first.count(sprite->name))
            platform::BackgroundJobs::Post(std::move(job));
        else
            platform::BackgroundJobs::PostLater(std::move(job));
    }
}

void ArtCatalogue::Add(std::string name, float pixelsPerUnit, std::function<Canvas()> draw) {
    AddImage(std::move(name), pixelsPerUnit, [draw = std::move(draw)] { return draw().ToImage(); });
}

void ArtCatalogue::AddImage(std::string name, float pixelsPerUnit, std::function<platform::Image()> draw) {
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->name = name;
    sprite->pixelsPerUnit = pixelsPerUnit;
    // Everything the maker uses is captured by value: it may run on a worker, even while the program ends.
    sprite->deferred = std::make_shared<platform::DeferredImage>(
        [cache = cache_, key = CacheKey(name, pixelsPerUnit), draw = std::move(draw)] {
            platform::Image image;
            if (cache.Load(key, image)) return image;
            image = draw();
            cache.Store(key, image);
            return image;
        });
    // The map copies the pointer before the list takes it by move. Swapping these two lines would
    // file a null pointer under the name.
    byName_[name] = sprite;
    sprites_.push_back(std::move(sprite));
}

platform::SpriteRef ArtCatalogue::Find(const std::string& name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<platform::SpriteRef> ArtCatalogue::All() const { return sprites_; }

// With makeNow false it stops at the first picture that is not ready; with true it makes each
// missing one on the calling thread and returns true.
bool ArtCatalogue::Made(const std::vector<std::string>& names, bool makeNow) const {
    for (const std::string& name : names) {
        const platform::SpriteRef sprite = Find(name);
        if (!sprite || !sprite->deferred || sprite->image) continue;
        if (makeNow) {
            sprite->Picture();
            continue;
        }
        if (!sprite->deferred->IsReady()) return false;
    }
    return true;
}

}  // namespace art
