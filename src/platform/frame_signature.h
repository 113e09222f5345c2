#pragma once
// Everything a frame's picture is drawn from, as a flat list of words: two frames with equal signatures
// show the same pixels, so the second need not be drawn or shown. Exact, not hashed: a change is never
// missed by a collision.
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

    std::size_t size() const { return words_.size(); }
    bool operator==(const FrameSignature& other) const { return words_ == other.words_; }
    void swap(FrameSignature& other) noexcept { words_.swap(other.words_); }

  private:
    std::vector<std::uint64_t> words_;
};

}  // namespace platform
