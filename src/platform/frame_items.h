#pragma once
// A frame's picture as a list of drawn items in draw order, each with its own words (what it is drawn
// from, see FrameSignature), optionally the same words unrounded (exactWords: a world item's place to the
// last bit, which decides where to draw once a frame is drawn at all) and, where it can tell, the screen
// rect it may touch. Two lists that are equal
// show the same pixels; where they differ, the rects of the items that moved, appeared, disappeared or
// changed are where the pixels may differ (DamageRegion).
#include <cstdint>
#include <vector>

#include "platform/frame_signature.h"
#include "platform/rect.h"

namespace platform {

class FrameItems {
  public:
    struct Item {
        const void* key = nullptr;
        std::uint32_t begin = 0;  // its words in words()
        std::uint32_t end = 0;
        std::uint32_t exactBegin = 0;  // its words in exactWords()
        std::uint32_t exactEnd = 0;
        Rect bounds{};  // logical screen pixels, when bounded
        bool bounded = false;
        bool uncut = false;  // drawn only whole: bounds is exactly what it covers
        bool ambient = false;
    };

    void Clear();
    // Words that change the whole picture (camera, output size, background).
    FrameSignature& global() { return global_; }
    const FrameSignature& global() const { return global_; }
    // The words of the item begun last.
    FrameSignature& words() { return words_; }
    // The unrounded words of the item begun last (none for an item whose words are exact already).
    FrameSignature& exactWords() { return exact_; }
    void SetWorldStep(float worldUnits) { words_.SetWorldStep(worldUnits); }

    void Begin(const void* key, bool ambient = false);
    // Ends the item begun last; null bounds: it cannot say where it draws.
    void End(const Rect* bounds, bool uncut = false);

    const std::vector<Item>& items() const { return items_; }
    // Whether item a of this list and item b of other are drawn from the same words.
    bool SameWords(std::size_t a, const FrameItems& other, std::size_t b) const;
    bool SameExactWords(std::size_t a, const FrameItems& other, std::size_t b) const;
    bool operator==(const FrameItems& other) const;
    void swap(FrameItems& other) noexcept;

  private:
    FrameSignature global_;
    FrameSignature words_;
    FrameSignature exact_;
    std::vector<Item> items_;
};

}  // namespace platform
