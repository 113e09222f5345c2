#pragma once
// Weak handles to scene objects and components. alive() turns false once the target is removed from the
// world (the end of the frame in which it was destroyed), even if its memory is reused later.
#include <memory>
#include <type_traits>

namespace platform {

struct LifeToken {
    bool alive = true;
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Built from a target that carries a life token (GameObject, Component).
    Ref(T* target) {
        if (target) {
            ptr_ = target;
            life_ = target->LifeTokenOf();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.RawUnchecked()), life_(other.Life()) {}

    bool alive() const { return life_ && life_->alive; }
    explicit operator bool() const { return alive(); }
    T* get() const { return alive() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() {
        ptr_ = nullptr;
        life_.reset();
    }

    // Identity: two handles are equal when they were made from the same target, alive or not.
    bool operator==(const Ref& o) const { return ptr_ == o.ptr_ && life_ == o.life_; }
    bool operator==(const T* p) const { return get() == p; }
    bool SameTarget(const Ref& o) const { return *this == o; }
    // True when this handle was ever set (the target may be gone).
    bool WasSet() const { return life_ != nullptr; }

    T* RawUnchecked() const { return ptr_; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }

    template <class U>
    Ref<U> As() const {
        Ref<U> r;
        if (auto* p = dynamic_cast<U*>(get())) r = Ref<U>(p);
        return r;
    }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace platform
