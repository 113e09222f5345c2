#pragma once
// Everything a frame's picture is drawn from, as a flat list of words: two frames with equal signatures
// show the same pixels, so the second need not be drawn or shown. Exact, not hashed: a change is never
// missed by a collision. World places and sizes are taken to half an output pixel, so a slow drift (an
// idle bob) is drawn as often as it moves on screen, not every frame.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "platform/rect.h"

namespace platform {

class FrameSignature {
  public:
    void Clear() { words_.clear(); }
    // World units per step of AddWorld: half an output pixel. Zero or less keeps world values exact.
    void SetWorldStep(float worldUnits) { worldStep_ = worldUnits; }
    void Add(std::uint64_t v) { words_.push_back(v); }
    void Add(int v) { words_.push_back(static_cast<std::uint64_t>(static_cast<std::int64_t>(v))); }
    void Add(bool v) { words_.push_back(v ? 1u : 0u); }
    void Add(float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        words_.push_back(bits);
    }
    void Add(const void* p) { words_.push_back(reinterpret_cast<std::uintptr_t>(p)); }
    void Add(Vec2 v) {
        Add(v.x);
        Add(v.y);
    }
    void Add(Color c) {
        Add(c.r);
        Add(c.g);
        Add(c.b);
        Add(c.a);
    }
    void Add(const Rect& r) {
        Add(r.x);
        Add(r.y);
        Add(r.width);
        Add(r.height);
    }
    void Add(std::string_view s);
    // A world place or size, to the world step.
    void AddWorld(Vec2 v) {
        if (!(worldStep_ > 0.0f)) {
            Add(v);
            return;
        }
        AddStep(v.x);
        AddStep(v.y);
    }

    std::size_t size() const { return words_.size(); }
    bool operator==(const FrameSignature& other) const { return words_ == other.words_; }
    // Whether words [begin, end) equal other's [otherBegin, otherEnd).
    bool RangeEquals(std::size_t begin, std::size_t end, const FrameSignature& other, std::size_t otherBegin,
                     std::size_t otherEnd) const {
        return end - begin == otherEnd - otherBegin &&
               std::equal(words_.begin() + static_cast<std::ptrdiff_t>(begin),
                          words_.begin() + static_cast<std::ptrdiff_t>(end),
                          other.words_.begin() + static_cast<std::ptrdiff_t>(otherBegin));
    }
    void swap(FrameSignature& other) noexcept { words_.swap(other.words_); }

  private:
    void AddStep(float v) {
        const double step = std::floor(static_cast<double>(v) / worldStep_);
        // Far outside any screen the exact value is as good (and never overflows the word).
        if (!(std::fabs(step) < 1e15)) {
            Add(v);
            return;
        }
        words_.push_back(static_cast<std::uint64_t>(static_cast<std::int64_t>(step)));
    }

    std::vector<std::uint64_t> words_;
    float worldStep_ = 0.0f;
};

}  // namespace platform
