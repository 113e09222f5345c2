/*
 * Finds one font size for a group by measuring each live caption that has text against its own box
 * and taking the smallest result, then sets that size on all live captions. The displayed texts of
 * the last fit are kept, and a frame in which they are unchanged does no measuring.
 */
#include "app/caption_group.h"

#include <algorithm>

#include "platform/ui/canvas.h"
#include "platform/ui/ui_rect.h"

namespace app {

using namespace platform;

int FittingFontSize(UIText& caption, Vec2 box, int largest) {
    const int kept = caption.fontSize;
    // With `largest` below minFontSize the loop is skipped and `largest` comes back.
    const int smallest = std::min(caption.minFontSize, largest);
    int size = largest;
    for (; size > smallest; --size) {
        caption.fontSize = size;
        const Vec2 need = caption.PreferredSize();
        if (need.x <= box.x + 0.5f && need.y <= box.y + 0.5f) break;
    }
    // Measuring changes the caption itself, so its own size is put back; the caller decides what
    // to set.
    caption.fontSize = kept;
    return size;
}

namespace {
// The element's box in reference pixels, laid out from its canvas down, as a drawing would place it (drawn
// or not: hidden windows and off-screen runs fit their captions too).
Rect ReferenceRect(const GameObject& o) {
    const UIRect* rect = o.GetComponent<UIRect>();
    if (const Canvas* canvas = o.GetComponent<Canvas>(); canvas || !rect) {
        const Vec2 size = canvas ? canvas->referenceResolution : Vec2{};
        return {0.0f, 0.0f, size.x, size.y};
    }
    const GameObject* parent = o.parent();
    return rect->ComputeLocalRect(parent ? ReferenceRect(*parent) : Rect{});
}
}  // namespace

void CaptionGroup::Add(UIText& caption) { captions_.emplace_back(&caption); }

void CaptionGroup::Update() {
    std::vector<std::string> texts;
    // A dead caption keeps its slot as empty text, so losing one that had text starts a new fit.
    for (const auto& c : captions_) texts.push_back(c.alive() ? c->displayedText() : std::string());
    if (texts == fittedTexts_) return;
    int size = largest;
    for (const auto& c : captions_) {
        if (!c.alive() || c->displayedText().empty()) continue;
        const Rect box = ReferenceRect(c->gameObject());
        size = std::min(size, FittingFontSize(*c, {box.width, box.height}, largest));
    }
    for (const auto& c : captions_)
        if (c.alive()) c->fontSize = size;
    fittedTexts_ = std::move(texts);
}

}  // namespace app
